// The static scenes of the account screens: login and registration in
// storyboard "Other"; personal info, avatar, password, about and nickname in
// storyboard "My". Grouped tables of white rows with hairlines, accent
// buttons, grey field icons.

#include <QPainter>

#include "account/AboutVC.h"
#include "common/AvatarImage.h"
#include "account/ChangeCoverVC.h"
#include "account/ChangeNickNameVC.h"
#include "account/ChangePwdVC.h"
#include "account/LoginVC.h"
#include "account/MyInfoVC.h"
#include "account/RegVC.h"
#include "app/AppConfig.h"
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

constexpr qreal kWidth = ui::metrics::kScreenWidth;
constexpr qreal kContentHeight = ui::metrics::kScreenHeight - ui::metrics::kTopBarsHeight;
constexpr qreal kMargin = 15;
constexpr qreal kRowHeight = 44;
constexpr qreal kFieldLeft = 47;
constexpr qreal kIconSize = 20;
constexpr qreal kButtonHeight = 44;

// A white band with a hairline along its top and bottom edges, like a
// section of a grouped table.
class CardView : public ui::View {
 public:
  CardView(const QRectF& frame, QWidget* parent) : View(frame, parent) { setBackgroundColor(Qt::white); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    View::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(ui::Colors::separator(), 0.5));
    p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
    p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
  }
};

ui::TableViewCell* formCell() {
  auto* cell = new ui::TableViewCell;
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  cell->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  return cell;
}

// A row with a grey icon and a text field; `rightInset` leaves room for a
// button at the right end.
ui::TextField* addField(ui::TableViewCell* cell, const char* icon, const QString& placeholder,
                        qreal rightInset = kMargin) {
  ui::View* content = cell->contentView();
  auto* image = new ui::ImageView(QRectF(kMargin, (kRowHeight - kIconSize) / 2, kIconSize, kIconSize), content);
  image->setImage(ui::Image::named(QString::fromLatin1(icon)));
  image->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  auto* field = new ui::TextField(QRectF(kFieldLeft, 0, kWidth - kFieldLeft - rightInset, kRowHeight), content);
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::system(15));
  field->setTextColor(ui::Colors::text());
  field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  return field;
}

ui::TextField* passwordField(ui::TableViewCell* cell, const QString& placeholder) {
  ui::TextField* field = addField(cell, "field_lock", placeholder);
  field->setSecureTextEntry(true);
  return field;
}

ui::Button* accentButton(const QString& title, const QRectF& frame, QWidget* parent) {
  auto* button = new ui::Button(frame, parent);
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  button->setTitleColor(QColor(255, 255, 255, 170), ui::Button::Highlighted);
  button->setTitleFont(ui::Font::system(17));
  button->setBackgroundColor(ui::Colors::accent());
  return button;
}

// The view below the table's last section holding its main button, 25 points under the rows.
ui::View* buttonFooter(qreal height, QWidget* parent = nullptr) {
  auto* footer = new ui::View(QRectF(0, 0, kWidth, height), parent);
  footer->setBackgroundColor(Qt::transparent);
  return footer;
}
QRectF footerButtonFrame() { return QRectF(kMargin, 25, kWidth - 2 * kMargin, kButtonHeight); }

ui::Label* rowTitle(ui::TableViewCell* cell, const QString& text, qreal height) {
  auto* label = new ui::Label(text, QRectF(kMargin, 0, 120, height), cell->contentView());
  label->setFont(ui::Font::system(16));
  label->setTextColor(ui::Colors::text());
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

ui::Label* rowValue(ui::TableViewCell* cell, qreal height, qreal right) {
  auto* label = new ui::Label(QRectF(kWidth - right - 200, 0, 200, height), cell->contentView());
  label->setFont(ui::Font::system(15));
  label->setTextColor(ui::Colors::secondaryText());
  label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

ui::TableViewCell* disclosureCell(const QString& title) {
  auto* cell = new ui::TableViewCell;
  cell->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  rowTitle(cell, title, kRowHeight);
  return cell;
}

void setSectionHeights(ui::TableViewController* vc, qreal header, qreal footer) {
  vc->tableView()->setSectionHeaderHeight(header);
  vc->tableView()->setSectionFooterHeight(footer);
}

// --- Other -------------------------------------------------------------------

void buildLoginScene(LoginVC* vc) {
  vc->setTitle(QStringLiteral("登录"));
  vc->navigationItem()->setLeftBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("关闭"), [vc] { vc->btnBack_Click(); }));
  setSectionHeights(vc, 15, 5);

  auto* header = new ui::View(QRectF(0, 0, kWidth, 150), nullptr);
  auto* logo = new ui::ImageView(QRectF((kWidth - 76) / 2, 30, 76, 76), header);
  logo->setImage(ui::Image::named(QStringLiteral("account_logo")));
  logo->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  auto* slogan = new ui::Label(QStringLiteral("油到家，省时省心"), QRectF(0, 116, kWidth, 22), header);
  slogan->setFont(ui::Font::system(14));
  slogan->setTextColor(ui::Colors::secondaryText());
  slogan->setTextAlignment(Qt::AlignCenter);
  vc->tableView()->setTableHeaderView(header);

  ui::TableViewCell* phone = formCell();
  vc->txtPhone = addField(phone, "field_phone", QStringLiteral("请输入手机号"));
  vc->txtPhone->setKeyboardType(ui::TextField::KeyboardType::PhonePad);
  vc->addStaticCell(0, phone);
  ui::TableViewCell* pwd = formCell();
  vc->txtPwd = passwordField(pwd, QStringLiteral("请输入密码"));
  vc->addStaticCell(0, pwd);

  ui::View* footer = buttonFooter(140);
  vc->btnLogin = accentButton(QStringLiteral("登录"), footerButtonFrame(), footer);
  vc->btnLogin->addTarget(vc, [vc] { vc->btnLogin_Click(); });
  auto* reg = new ui::Button(QRectF(kWidth - kMargin - 160, 25 + kButtonHeight + 12, 160, 30), footer);
  reg->setTitle(QStringLiteral("没有账号？立即注册"));
  reg->setTitleFont(ui::Font::system(14));
  reg->setTitleColor(ui::Colors::accent());
  reg->setContentHorizontalAlignment(Qt::AlignRight);
  reg->addTarget(vc, [vc] { vc->btnReg_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

void buildRegScene(RegVC* vc) {
  vc->setTitle(QStringLiteral("注册"));
  setSectionHeights(vc, 15, 1);

  ui::TableViewCell* name = formCell();
  vc->txtName = addField(name, "field_user", QStringLiteral("请输入姓名"));
  vc->addStaticCell(0, name);

  constexpr qreal kCodeButtonWidth = 104;
  constexpr qreal kCodeButtonHeight = 28;
  ui::TableViewCell* phone = formCell();
  vc->txtPhone = addField(phone, "field_phone", QStringLiteral("请输入手机号"), kMargin + kCodeButtonWidth + 8);
  vc->txtPhone->setKeyboardType(ui::TextField::KeyboardType::PhonePad);
  vc->btnGetVCode = new ui::Button(
      QRectF(kWidth - kMargin - kCodeButtonWidth, (kRowHeight - kCodeButtonHeight) / 2, kCodeButtonWidth,
             kCodeButtonHeight),
      phone->contentView());
  vc->btnGetVCode->setTitle(QStringLiteral("获取验证码"));
  vc->btnGetVCode->setTitleFont(ui::Font::system(13));
  vc->btnGetVCode->setTitleColor(Qt::white);
  vc->btnGetVCode->setBackgroundColor(ui::Colors::accent());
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
  vc->btnReg = accentButton(QStringLiteral("注册"), footerButtonFrame(), footer);
  vc->btnReg->addTarget(vc, [vc] { vc->btnReg_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

// --- My ----------------------------------------------------------------------

void buildMyInfoScene(MyInfoVC* vc) {
  vc->setTitle(QStringLiteral("个人信息"));
  setSectionHeights(vc, 15, 1);

  constexpr qreal kAvatarRow = 80;
  constexpr qreal kAvatar = 60;
  constexpr qreal kChevronRoom = 33;  // the accessory's width and gap
  auto* avatar = new ui::TableViewCell;
  avatar->resize(static_cast<int>(kWidth), static_cast<int>(kAvatarRow));
  avatar->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  rowTitle(avatar, QStringLiteral("头像"), kAvatarRow);
  vc->imgHead = new ui::ImageView(QRectF(kWidth - kChevronRoom - kAvatar, (kAvatarRow - kAvatar) / 2, kAvatar, kAvatar),
                                  avatar->contentView());
  vc->imgHead->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  vc->imgHead->setImage(AvatarImage::disc(ui::Image::named(QString::fromLatin1(AvatarImage::kPlaceholder))));
  vc->addStaticCell(0, avatar, kAvatarRow);

  auto* name = new ui::TableViewCell;
  name->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  rowTitle(name, QStringLiteral("姓名"), kRowHeight);
  vc->lblName = rowValue(name, kRowHeight, kMargin);
  vc->addStaticCell(0, name);

  auto* phone = new ui::TableViewCell;
  phone->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  phone->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  rowTitle(phone, QStringLiteral("手机号"), kRowHeight);
  vc->lblPhone = rowValue(phone, kRowHeight, kMargin);
  vc->addStaticCell(0, phone);

  vc->addStaticCell(1, disclosureCell(QStringLiteral("修改密码")));

  auto* logout = new ui::TableViewCell;
  logout->resize(static_cast<int>(kWidth), static_cast<int>(kRowHeight));
  auto* title = new ui::Label(QStringLiteral("退出登录"), QRectF(0, 0, kWidth, kRowHeight), logout->contentView());
  title->setFont(ui::Font::system(16));
  title->setTextColor(ui::Colors::accent());
  title->setTextAlignment(Qt::AlignCenter);
  vc->addStaticCell(2, logout);
}

void buildChangeCoverScene(ChangeCoverVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("修改头像"));
  root->setBackgroundColor(ui::Colors::groupBackground());

  // The square under the bar shows the current avatar until a new photo covers it.
  auto* stage = new CardView(QRectF(0, 0, kWidth, kWidth), root);
  constexpr qreal kAvatar = 170;
  vc->imgHead = new ui::ImageView(QRectF((kWidth - kAvatar) / 2, 78, kAvatar, kAvatar), stage);
  vc->imgHead->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  vc->imgHead->setImage(AvatarImage::disc(ui::Image::named(QString::fromLatin1(AvatarImage::kPlaceholder))));
  auto* caption = new ui::Label(QStringLiteral("当前头像"), QRectF(0, 78 + kAvatar + 16, kWidth, 20), stage);
  caption->setFont(ui::Font::system(14));
  caption->setTextColor(ui::Colors::secondaryText());
  caption->setTextAlignment(Qt::AlignCenter);

  const qreal top = kWidth + 20;
  const qreal half = (kWidth - 3 * kMargin) / 2;
  auto makeSourceButton = [root](const QString& title, qreal x, qreal y, qreal w) {
    auto* button = new ui::Button(QRectF(x, y, w, kButtonHeight), root);
    button->setTitle(title);
    button->setTitleFont(ui::Font::system(16));
    button->setTitleColor(ui::Colors::text());
    button->setBackgroundColor(Qt::white);
    return button;
  };
  vc->btnAlbum = makeSourceButton(QStringLiteral("从相册选择"), kMargin, top, half);
  vc->btnAlbum->addTarget(vc, [vc] { vc->btnAlbum_Click(); });
  vc->btnMake = makeSourceButton(QStringLiteral("拍照"), 2 * kMargin + half, top, half);
  vc->btnMake->addTarget(vc, [vc] { vc->btnMake_Click(); });

  ui::Button* upload = accentButton(QStringLiteral("上传头像"),
                                    QRectF(kMargin, top + kButtonHeight + 16, kWidth - 2 * kMargin, kButtonHeight), root);
  upload->setCornerRadius(3);
  upload->setClipsToBounds(true);
  upload->addTarget(vc, [vc] { vc->btnUpload_Click(); });
}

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
  vc->btnSave = accentButton(QStringLiteral("确认修改"), footerButtonFrame(), footer);
  vc->btnSave->addTarget(vc, [vc] { vc->btnSave_Click(); });
  auto* hint = new ui::Label(QStringLiteral("密码为6-16位字母、数字或下划线"),
                             QRectF(kMargin, 25 + kButtonHeight + 12, kWidth - 2 * kMargin, 20), footer);
  hint->setFont(ui::Font::system(13));
  hint->setTextColor(ui::Colors::secondaryText());
  vc->tableView()->setTableFooterView(footer);
}

void buildAboutScene(AboutVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("关于我们"));
  root->setBackgroundColor(ui::Colors::groupBackground());

  constexpr qreal kLogo = 80;
  auto* logo = new ui::ImageView(QRectF((kWidth - kLogo) / 2, 36, kLogo, kLogo), root);
  logo->setImage(ui::Image::named(QStringLiteral("account_logo")));
  logo->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  auto* name = new ui::Label(QStringLiteral("Orvane 加油"), QRectF(0, 124, kWidth, 26), root);
  name->setFont(ui::Font::mediumSystem(18));
  name->setTextColor(ui::Colors::text());
  name->setTextAlignment(Qt::AlignCenter);

  // The service row: a white row that offers the call, with the number at its right end.
  constexpr qreal kRowTop = 220;
  auto* card = new CardView(QRectF(0, kRowTop, kWidth, kRowHeight), root);
  auto* service = new ui::Button(QRectF(0, 0, kWidth, kRowHeight), card);
  service->setTitle(QStringLiteral("客服热线"));
  service->setTitleFont(ui::Font::system(16));
  service->setTitleColor(ui::Colors::text());
  service->setContentHorizontalAlignment(Qt::AlignLeft);
  service->setContentEdgeInsets(QMarginsF(kMargin, 0, 0, 0));
  service->addTarget(vc, [vc] { vc->btnService_Click(); });
  auto* number = new ui::Label(AppConfig::serviceTelephone(), QRectF(kWidth - kMargin - 200, 0, 200, kRowHeight), card);
  number->setFont(ui::Font::system(15));
  number->setTextColor(ui::Colors::accent());
  number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  number->setUserInteractionEnabled(false);

  auto* hours = new ui::Label(QStringLiteral("服务时间：每天 8:00-22:00"),
                              QRectF(kMargin, kRowTop + kRowHeight + 8, kWidth - 2 * kMargin, 18), root);
  hours->setFont(ui::Font::system(13));
  hours->setTextColor(ui::Colors::secondaryText());

  ui::Button* call = accentButton(QStringLiteral("拨打客服电话"),
                                  QRectF(kMargin, kRowTop + kRowHeight + 50, kWidth - 2 * kMargin, kButtonHeight), root);
  call->setImage(ui::Image::named(QStringLiteral("about_phone")));
  call->setCornerRadius(3);
  call->setClipsToBounds(true);
  call->addTarget(vc, [vc] { vc->btnPhone_Call(); });

  auto* copyright = new ui::Label(QStringLiteral("Copyright © 2026 Orvane. All Rights Reserved."),
                                  QRectF(0, kContentHeight - 40, kWidth, 16), root);
  copyright->setFont(ui::Font::system(11));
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
  vc->txtNickName->setMaxLength(16);
  vc->addStaticCell(0, cell);
}

template <class VC, class Build>
ui::Storyboard::Factory tableScene(Build build) {
  return [build] {
    auto* vc = new VC;
    vc->setHidesBottomBarWhenPushed(true);
    vc->setSceneBuilder([vc, build](ui::View*) { build(vc); });
    return static_cast<ui::ViewController*>(vc);
  };
}

template <class VC, class Build>
ui::Storyboard::Factory viewScene(Build build) {
  return [build] {
    auto* vc = new VC;
    vc->setHidesBottomBarWhenPushed(true);
    vc->setSceneBuilder([vc, build](ui::View* root) { build(vc, root); });
    return static_cast<ui::ViewController*>(vc);
  };
}

}  // namespace

void registerAccount() {
  const QString other = QStringLiteral("Other");
  const QString my = QStringLiteral("My");
  ui::Storyboard::registerScene(other, "loginVC", tableScene<LoginVC>(buildLoginScene));
  ui::Storyboard::registerScene(other, "regVC", tableScene<RegVC>(buildRegScene));
  ui::Storyboard::registerScene(my, "myInfoVC", tableScene<MyInfoVC>(buildMyInfoScene));
  ui::Storyboard::registerScene(my, "changeCoverVC", viewScene<ChangeCoverVC>(buildChangeCoverScene));
  ui::Storyboard::registerScene(my, "changePwdVC", tableScene<ChangePwdVC>(buildChangePwdScene));
  ui::Storyboard::registerScene(my, "aboutVC", viewScene<AboutVC>(buildAboutScene));
  ui::Storyboard::registerScene(my, "changeNickNameVC", tableScene<ChangeNickNameVC>(buildChangeNickNameScene));
}

}  // namespace storyboards
