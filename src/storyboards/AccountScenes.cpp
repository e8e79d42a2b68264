// The static scenes of the account screens: login and registration in
// storyboard "Other"; personal info, avatar, password, about and nickname in
// storyboard "My". Grouped tables of white rows with hairlines, accent
// buttons, grey field icons.

#include "account/AboutVC.h"
#include "imaging/AvatarImage.h"
#include "account/ChangeCoverVC.h"
#include "account/ChangeNickNameVC.h"
#include "account/ChangePwdVC.h"
#include "account/LoginVC.h"
#include "account/MyInfoVC.h"
#include "account/RegVC.h"
#include "app/AppConfig.h"
#include "storyboards/SceneIds.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/Storyboard.h"
#include "ui/lists/TableViewCell.h"
#include "ui/views/TextField.h"

namespace storyboards {

namespace {

using namespace kit;

// --- Other -------------------------------------------------------------------

void buildLoginScene(LoginVC* vc) {
  // The login scene: a close button, a logo header, phone and password rows in section 0, and a
  // footer holding the login button and the register link.
  vc->setTitle(QStringLiteral("登录"));
  vc->navigationItem()->setLeftBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("关闭"), [vc] { vc->btnBack_Click(); }));
  setSectionHeights(vc, 15, 5);

  // The header is 150 tall and has no parent until setTableHeaderView takes it. The 76-point logo
  // is centred and spans y 30 to 106, and the 22-point slogan at 116 ends at 138, inside the
  // header.
  auto* header = new ui::View(QRectF(0, 0, kWidth, 150), nullptr);
  auto* logo = new ui::ImageView(QRectF((kWidth - 76) / 2, 30, 76, 76), header);
  // The image is requested at the logo's own frame size, 76 by 76.
  logo->setImage(ui::Image::named(QStringLiteral("account_logo"), logo->frame().size()));
  logo->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  auto* slogan = new ui::Label(QStringLiteral("油到家，省时省心"), QRectF(0, 116, kWidth, 22), header);
  slogan->setFont(ui::Font::system(type::kSubhead));
  slogan->setTextColor(ui::Colors::secondaryText());
  slogan->setTextAlignment(Qt::AlignCenter);
  vc->tableView()->setTableHeaderView(header);

  // The rows appear in the order they are added, so phone comes above password.
  ui::TableViewCell* phone = formCell();
  vc->txtPhone = addField(phone, "field_phone", QStringLiteral("请输入手机号"));
  vc->txtPhone->setKeyboardType(ui::TextField::KeyboardType::PhonePad);
  vc->addStaticCell(0, phone);
  ui::TableViewCell* pwd = formCell();
  vc->txtPwd = passwordField(pwd, QStringLiteral("请输入密码"));
  vc->addStaticCell(0, pwd);

  // The footer is 140 tall.
  ui::View* footer = buttonFooter(140);
  vc->btnLogin = roundedAccentButton(QStringLiteral("登录"), footerButtonFrame(), footer);
  vc->btnLogin->addTarget(vc, [vc] { vc->btnLogin_Click(); });
  // The register link's top is 25 + kButtonHeight + 12, which is 12 points below a button of
  // kButtonHeight that starts at y 25. It is 160 wide and ends at the right margin.
  auto* reg = new ui::Button(QRectF(kWidth - kMargin - 160, 25 + kButtonHeight + 12, 160, 30), footer);
  reg->setTitle(QStringLiteral("没有账号？立即注册"));
  reg->setTitleFont(ui::Font::system(type::kSubhead));
  reg->setTitleColor(ui::Colors::accent());
  // Right-aligning the title makes the text end at the margin rather than float inside the
  // 160-point frame.
  reg->setContentHorizontalAlignment(Qt::AlignRight);
  reg->addTarget(vc, [vc] { vc->btnReg_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

// The registration scene: name in section 0, phone and SMS code in section 1, the two passwords in
// section 2 and the invite code in section 3.
void buildRegScene(RegVC* vc) {
  vc->setTitle(QStringLiteral("注册"));
  setSectionHeights(vc, 15, 1);

  ui::TableViewCell* name = formCell();
  vc->txtName = addField(name, "field_user", QStringLiteral("请输入姓名"));
  vc->addStaticCell(0, name);

  constexpr qreal kCodeButtonWidth = 104;
  constexpr qreal kCodeButtonHeight = 28;
  ui::TableViewCell* phone = formCell();
  // The value passed equals the code button's distance from the right edge plus an 8-point gap, so
  // the phone field keeps clear of the button.
  vc->txtPhone = addField(phone, "field_phone", QStringLiteral("请输入手机号"), kMargin + kCodeButtonWidth + 8);
  vc->txtPhone->setKeyboardType(ui::TextField::KeyboardType::PhonePad);
  // The button is centred in the row: with a 50-point row, (50 - 28) / 2 puts its top at 11.
  vc->btnGetVCode = new ui::Button(
      QRectF(kWidth - kMargin - kCodeButtonWidth, (kRowHeight - kCodeButtonHeight) / 2, kCodeButtonWidth,
             kCodeButtonHeight),
      phone->contentView());
  vc->btnGetVCode->setTitle(QStringLiteral("获取验证码"));
  vc->btnGetVCode->setTitleFont(ui::Font::system(type::kFootnote));
  vc->btnGetVCode->setTitleColor(Qt::white);
  vc->btnGetVCode->setBackgroundColor(ui::Colors::accent());
  // A radius of half the height rounds the short ends fully.
  vc->btnGetVCode->setCornerRadius(kCodeButtonHeight / 2);
  vc->btnGetVCode->setClipsToBounds(true);
  vc->btnGetVCode->addTarget(vc, [vc] { vc->btnGetVCode_Click(); });
  vc->addStaticCell(1, phone);
  ui::TableViewCell* code = formCell();
  vc->txtVCode = addField(code, "field_code", QStringLiteral("请输入短信验证码"));
  vc->txtVCode->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
  vc->addStaticCell(1, code);

  ui::TableViewCell* pwd = formCell();
  vc->txtPwd = passwordField(pwd, QStringLiteral("请设置6-16位密码"));
  vc->addStaticCell(2, pwd);
  ui::TableViewCell* again = formCell();
  vc->txtPwdAgain = passwordField(again, QStringLiteral("请再次输入密码"));
  vc->addStaticCell(2, again);

  ui::TableViewCell* invite = formCell();
  vc->txtInviteCode = addField(invite, "field_invite", QStringLiteral("邀请码（选填）"));
  vc->addStaticCell(3, invite);

  ui::View* footer = buttonFooter(100);
  vc->btnReg = roundedAccentButton(QStringLiteral("注册"), footerButtonFrame(), footer);
  vc->btnReg->addTarget(vc, [vc] { vc->btnReg_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

// --- My ----------------------------------------------------------------------

void buildMyInfoScene(MyInfoVC* vc) {
  // The personal info scene: avatar, name and phone in section 0, change password in section 1 and
  // log out in section 2. No row gets a tap target here.
  vc->setTitle(QStringLiteral("个人信息"));
  setSectionHeights(vc, 15, 1);

  constexpr qreal kAvatarRow = 80;
  constexpr qreal kAvatar = 60;
  // The avatar's x is kWidth - 33 - 60, which leaves room for the disclosure chevron at the row's
  // right.
  constexpr qreal kChevronRoom = 33;  // the accessory's width and gap
  auto* avatar = new ui::TableViewCell;
  avatar->resize(static_cast<int>(kWidth), static_cast<int>(kAvatarRow));
  avatar->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  rowTitle(avatar, QStringLiteral("头像"), kAvatarRow);
  // Its y is (80 - 60) / 2 = 10, which centres it in the taller row.
  vc->imgHead = new ui::ImageView(QRectF(kWidth - kChevronRoom - kAvatar, (kAvatarRow - kAvatar) / 2, kAvatar, kAvatar),
                                  avatar->contentView());
  vc->imgHead->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  vc->imgHead->setImage(AvatarImage::disc(ui::Image::named(QString::fromLatin1(AvatarImage::kPlaceholder))));
  // The 80-point height is passed here because this row is taller than the others, which are added
  // without a height.
  vc->addStaticCell(0, avatar, kAvatarRow);

  auto* name = new ui::TableViewCell;
  name->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  rowTitle(name, QStringLiteral("姓名"), kRowHeight);
  vc->lblName = rowValue(name, kRowHeight, kMargin);
  vc->addStaticCell(0, name);

  auto* phone = new ui::TableViewCell;
  phone->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  // Only the phone row turns off the tap highlight; the name row keeps the default selection
  // style.
  phone->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  rowTitle(phone, QStringLiteral("手机号"), kRowHeight);
  vc->lblPhone = rowValue(phone, kRowHeight, kMargin);
  vc->addStaticCell(0, phone);

  vc->addStaticCell(1, disclosureCell(QStringLiteral("修改密码")));

  auto* logout = new ui::TableViewCell;
  logout->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  // The label spans the whole row and is centred, so the row reads as a single action.
  auto* title = new ui::Label(QStringLiteral("退出登录"), QRectF(0, 0, kWidth, kRowHeight), logout->contentView());
  title->setFont(ui::Font::system(type::kCallout));
  title->setTextColor(ui::Colors::accent());
  title->setTextAlignment(Qt::AlignCenter);
  vc->addStaticCell(2, logout);
}

// The avatar scene is laid on a plain root view rather than a table.
void buildChangeCoverScene(ChangeCoverVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("修改头像"));
  root->setBackgroundColor(ui::Colors::groupBackground());

  // The square under the bar shows the current avatar until a new photo covers it.
  auto* stage = new CardView(QRectF(0, 0, kWidth, kWidth), root);
  constexpr qreal kAvatar = 170;
  // The 170-point avatar sits at y 78, and the caption follows at 78 + 170 + 16 = 264.
  vc->imgHead = new ui::ImageView(QRectF((kWidth - kAvatar) / 2, 78, kAvatar, kAvatar), stage);
  vc->imgHead->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  vc->imgHead->setImage(AvatarImage::disc(ui::Image::named(QString::fromLatin1(AvatarImage::kPlaceholder))));
  auto* caption = new ui::Label(QStringLiteral("当前头像"), QRectF(0, 78 + kAvatar + 16, kWidth, 20), stage);
  caption->setFont(ui::Font::system(type::kSubhead));
  caption->setTextColor(ui::Colors::secondaryText());
  caption->setTextAlignment(Qt::AlignCenter);

  const qreal top = kWidth + 20;
  // Two buttons of this width with a margin before, between and after them fill the width exactly.
  // With kWidth 375 and kMargin 15, half is 165 and the second button starts at x 195.
  const qreal half = (kWidth - 3 * kMargin) / 2;
  // The lambda captures root, so every button it makes becomes a child of the root view.
  auto makeSourceButton = [root](const QString& title, qreal x, qreal y, qreal w) {
    auto* button = new ui::Button(QRectF(x, y, w, kButtonHeight), root);
    button->setTitle(title);
    button->setTitleFont(ui::Font::system(type::kCallout));
    button->setTitleColor(ui::Colors::text());
    button->setBackgroundColor(Qt::white);
    button->setCornerRadius(kButtonRadius);
    button->setClipsToBounds(true);
    button->setBorder(1, ui::Colors::border());
    return button;
  };
  vc->btnAlbum = makeSourceButton(QStringLiteral("从相册选择"), kMargin, top, half);
  vc->btnAlbum->addTarget(vc, [vc] { vc->btnAlbum_Click(); });
  vc->btnMake = makeSourceButton(QStringLiteral("拍照"), 2 * kMargin + half, top, half);
  vc->btnMake->addTarget(vc, [vc] { vc->btnMake_Click(); });

  // The upload button spans the full width between margins, 16 points under the pair.
  ui::Button* upload = roundedAccentButton(
      QStringLiteral("上传头像"), QRectF(kMargin, top + kButtonHeight + 16, kWidth - 2 * kMargin, kButtonHeight), root);
  upload->addTarget(vc, [vc] { vc->btnUpload_Click(); });
}

// The password scene: the old password in section 0, and the new password and its repeat in
// section 1.
void buildChangePwdScene(ChangePwdVC* vc) {
  vc->setTitle(QStringLiteral("修改密码"));
  setSectionHeights(vc, 15, 1);
  ui::TableViewCell* old = formCell();
  vc->txtOldPwd = passwordField(old, QStringLiteral("请输入原密码"));
  vc->addStaticCell(0, old);
  ui::TableViewCell* pwd1 = formCell();
  vc->txtPwd1 = passwordField(pwd1, QStringLiteral("请输入6-16位新密码"));
  vc->addStaticCell(1, pwd1);
  ui::TableViewCell* pwd2 = formCell();
  vc->txtPwd2 = passwordField(pwd2, QStringLiteral("请再次输入新密码"));
  vc->addStaticCell(1, pwd2);

  ui::View* footer = buttonFooter(130);
  vc->btnSave = roundedAccentButton(QStringLiteral("确认修改"), footerButtonFrame(), footer);
  vc->btnSave->addTarget(vc, [vc] { vc->btnSave_Click(); });
  // The hint sits at the same footer offset as the login scene's register link, 12 points under
  // the button band.
  auto* hint = new ui::Label(QStringLiteral("密码为6-16位字母、数字或下划线"),
                             QRectF(kMargin, 25 + kButtonHeight + 12, kWidth - 2 * kMargin, 20), footer);
  hint->setFont(ui::Font::system(type::kFootnote));
  hint->setTextColor(ui::Colors::secondaryText());
  vc->tableView()->setTableFooterView(footer);
}

// The about scene is laid on a plain root view.
void buildAboutScene(AboutVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("关于我们"));
  root->setBackgroundColor(ui::Colors::groupBackground());

  constexpr qreal kLogo = 80;
  auto* logo = new ui::ImageView(QRectF((kWidth - kLogo) / 2, 36, kLogo, kLogo), root);
  logo->setImage(ui::Image::named(QStringLiteral("account_logo"), logo->frame().size()));
  logo->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  auto* name = new ui::Label(QStringLiteral("Orvane 加油"), QRectF(0, 124, kWidth, 26), root);
  name->setFont(ui::Font::mediumSystem(type::kFigure));
  name->setTextColor(ui::Colors::text());
  name->setTextAlignment(Qt::AlignCenter);

  // The service row: a white row that offers the call, with the number at its right end.
  constexpr qreal kRowTop = 220;
  // The white row starts at y 220, and the service button covers all of it, so a tap anywhere on
  // the row calls btnService_Click.
  auto* card = new CardView(QRectF(0, kRowTop, kWidth, kRowHeight), root);
  auto* service = new ui::Button(QRectF(0, 0, kWidth, kRowHeight), card);
  service->setTitle(QStringLiteral("客服热线"));
  service->setTitleFont(ui::Font::system(type::kCallout));
  service->setTitleColor(ui::Colors::text());
  service->setContentHorizontalAlignment(Qt::AlignLeft);
  // The left inset lines the title up with the margin that other labels use.
  service->setContentEdgeInsets(QMarginsF(kMargin, 0, 0, 0));
  service->addTarget(vc, [vc] { vc->btnService_Click(); });
  // The number label is added after the button and covers its right part. With interaction off, it
  // does not take the touches that should reach the button.
  auto* number = new ui::Label(AppConfig::serviceTelephone(), QRectF(kWidth - kMargin - 200, 0, 200, kRowHeight), card);
  number->setFont(ui::Font::system(type::kBody));
  number->setTextColor(ui::Colors::accent());
  number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  number->setUserInteractionEnabled(false);

  auto* hours = new ui::Label(QStringLiteral("服务时间：每天 8:00-22:00"),
                              QRectF(kMargin, kRowTop + kRowHeight + 8, kWidth - 2 * kMargin, 18), root);
  hours->setFont(ui::Font::system(type::kFootnote));
  hours->setTextColor(ui::Colors::secondaryText());

  ui::Button* call = roundedAccentButton(
      QStringLiteral("拨打客服电话"), QRectF(kMargin, kRowTop + kRowHeight + 50, kWidth - 2 * kMargin, kButtonHeight), root);
  call->setImage(ui::Image::named(QStringLiteral("about_phone")));
  call->addTarget(vc, [vc] { vc->btnPhone_Call(); });

  auto* copyright = new ui::Label(QStringLiteral("Copyright © 2026 Orvane. All Rights Reserved."),
                                  QRectF(0, kContentHeight - 40, kWidth, 16), root);
  copyright->setFont(ui::Font::system(type::kFine));
  copyright->setTextColor(ui::Colors::lightGray());
  copyright->setTextAlignment(Qt::AlignCenter);
}

void buildChangeNickNameScene(ChangeNickNameVC* vc) {
  vc->setTitle(QStringLiteral("修改昵称"));
  vc->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("保存"), [vc] { vc->btnSave_Click(); }));
  setSectionHeights(vc, 15, 1);
  ui::TableViewCell* cell = formCell();
  vc->txtNickName = addField(cell, "field_user", QStringLiteral("请输入昵称"));
  // The nickname is capped at 16 characters.
  vc->txtNickName->setMaxLength(16);
  vc->addStaticCell(0, cell);
}

}  // namespace

// Each scene id is mapped to its builder. tableScene is used for the form and list controllers,
// and viewScene for the two builders that lay views onto a root view they are given.
void registerAccount() {
  registerScene(kLoginVC, tableScene<LoginVC>(buildLoginScene));
  registerScene(kRegVC, tableScene<RegVC>(buildRegScene));
  registerScene(kMyInfoVC, tableScene<MyInfoVC>(buildMyInfoScene));
  registerScene(kChangeCoverVC, viewScene<ChangeCoverVC>(buildChangeCoverScene));
  registerScene(kChangePwdVC, tableScene<ChangePwdVC>(buildChangePwdScene));
  registerScene(kAboutVC, viewScene<AboutVC>(buildAboutScene));
  registerScene(kChangeNickNameVC, tableScene<ChangeNickNameVC>(buildChangeNickNameScene));
}

}  // namespace storyboards
