// The My page: the header's avatar, name, balances and login button over the
// blurred picture, and the menu row prototype "myCell".

#include "storyboards/SceneIds.h"
#include "my/MyCell.h"
#include "my/MyVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableView.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace storyboards {

namespace {

using namespace kit;

constexpr qreal kAvatar = 70;
constexpr qreal kAvatarLeft = 20;
constexpr qreal kAvatarTop = 50;
// The header's text column starts 16 right of the avatar: 20 + 70 + 16 = 106.
constexpr qreal kTextLeft = kAvatarLeft + kAvatar + 16;
constexpr qreal kMenuIcon = 22;
constexpr qreal kMenuRowHeight = 48;
// The customer's name in the header, above the type scale.
constexpr qreal kNameSize = 19;

// The label is created without a parent and is only stored on the controller. Its white text takes
// the given alpha.
ui::Label* headerLabel(const QString& text, const QRectF& frame, const QFont& font, qreal alpha = 1.0) {
  auto* label = new ui::Label(text, frame, nullptr);
  label->setFont(font);
  label->setTextColor(ui::rgb(255, 255, 255, alpha));
  return label;
}

// The button shows "0" until a balance is set, left-aligned so the number starts right after its
// caption.
ui::Button* balanceButton(const QRectF& frame) {
  auto* button = new ui::Button(frame, nullptr);
  button->setTitle(QStringLiteral("0"));
  button->setTitleFont(ui::Font::boldSystem(type::kHeadline));
  button->setTitleColor(Qt::white);
  button->setContentHorizontalAlignment(Qt::AlignLeft);
  return button;
}

MyCell* makeMyCell() {
  auto* cell = new MyCell;
  cell->resize(static_cast<int>(kWidth), static_cast<int>(kMenuRowHeight));
  cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  ui::View* content = cell->contentView();
  // The 22-point icon is centred vertically in the 48-point row at y 13.
  cell->imgIcon = new ui::ImageView(QRectF(kMargin, (kMenuRowHeight - kMenuIcon) / 2, kMenuIcon, kMenuIcon), content);
  cell->imgIcon->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  cell->lblTitle = new ui::Label(QString(), QRectF(kMargin + kMenuIcon + 14, 0, 180, kMenuRowHeight), content);
  cell->lblTitle->setFont(ui::Font::system(type::kBody));
  cell->lblTitle->setTextColor(ui::Colors::text());
  // The detail text is right-aligned to end 33 points from the edge, which leaves room for the
  // disclosure indicator.
  cell->lblDetail = new ui::Label(QString(), QRectF(kWidth - 33 - 150, 0, 150, kMenuRowHeight), content);
  cell->lblDetail->setFont(ui::Font::system(type::kSubhead));
  cell->lblDetail->setTextColor(ui::Colors::accent());
  cell->lblDetail->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return cell;
}

void buildMyScene(MyVC* vc) {
  vc->setTitle(QStringLiteral("我的"));
  setSectionHeights(vc, 10, 0.1);
  vc->tableView()->registerCellClass(MyCell::kIdentifier, [] { return makeMyCell(); });

  vc->imgHead = new ui::ImageView(QRectF(kAvatarLeft, kAvatarTop, kAvatar, kAvatar), nullptr);
  vc->imgHead->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  vc->imgHead->setBorder(2, ui::rgb(255, 255, 255, 0.85));

  vc->lblName = headerLabel(QString(), QRectF(kTextLeft, kAvatarTop + 4, kWidth - kTextLeft - kMargin, 26),
                            ui::Font::boldSystem(kNameSize));

  // Balances sit 38 below the avatar's top, at y 88 to 114, under the name's row at 54 to 80.
  constexpr qreal kBalanceTop = kAvatarTop + 38;
  vc->lblGoldBean = headerLabel(QStringLiteral("金豆"), QRectF(kTextLeft, kBalanceTop, 30, 26),
                                ui::Font::system(type::kFootnote), 0.85);
  // The two balance pairs are laid out as caption, then button 32 to the right. The bean pair runs
  // from 106 to 210 and the points pair from 218 to 322.
  vc->btnGoldBean = balanceButton(QRectF(kTextLeft + 32, kBalanceTop, 72, 26));
  vc->btnGoldBean->addTarget(vc, [vc] { vc->btnGlodBean_Click(); });
  constexpr qreal kSecond = kTextLeft + 112;
  vc->lblIntegral = headerLabel(QStringLiteral("积分"), QRectF(kSecond, kBalanceTop, 30, 26),
                                ui::Font::system(type::kFootnote), 0.85);
  vc->btnIntegral = balanceButton(QRectF(kSecond + 32, kBalanceTop, 72, 26));
  vc->btnIntegral->addTarget(vc, [vc] { vc->btnIntegral_Click(); });

  // The login button at y 68 to 102 covers the same area as the name and balances.
  vc->btnToLogin = new ui::Button(QRectF(kTextLeft, kAvatarTop + 18, 112, 34), nullptr);
  vc->btnToLogin->setTitle(QStringLiteral("登录 / 注册"));
  vc->btnToLogin->setTitleFont(ui::Font::mediumSystem(type::kBody));
  vc->btnToLogin->setTitleColor(Qt::white);
  vc->btnToLogin->setBackgroundColor(ui::rgb(255, 255, 255, 0.18));
  vc->btnToLogin->setBorder(1, Qt::white);
  // A radius of half the 34-point height makes the button a pill; clipping keeps its tinted fill
  // inside the rounded corners.
  vc->btnToLogin->setCornerRadius(17);
  vc->btnToLogin->setClipsToBounds(true);
  vc->btnToLogin->addTarget(vc, [vc] { vc->btnToLogin_Click(); });
}

}  // namespace

void registerMy() {
  // The My page is the initial scene of its storyboard and keeps the tab bar.
  registerScene(kMyVC,
                tableScene<MyVC>(buildMyScene, /*keepsTabBar=*/true), /*initial=*/true);
}

}  // namespace storyboards
