/*
 * Runs the My page. viewDidLoad builds the stretchable header once and moves the scene's header
 * outlets into the table's content. Each viewWillAppear hides the navigation bar and switches the
 * header between its logged-in and logged-out states. The logged-in state starts an avatar load,
 * an off-thread blur matched against headerPicture_, and a balance request whose reply fills
 * strBean and strIntegral for the ledger rows. The menu is a fixed three-section table that maps
 * through menuRow and openRow to pushed pages, and every push first shows the bar again. A row
 * that needs login opens the login sheet instead.
 */
#include "my/MyVC.h"

#include <QUrl>

#include "account/AboutVC.h"
#include "account/MyInfoVC.h"
#include "account/Session.h"
#include "address/GlobalAddressVC.h"
#include "imaging/AvatarImage.h"
#include "common/MyUtil.h"
#include "imaging/ImageHelpers.h"
#include "storyboards/SceneIds.h"
#include "image/ImageLoader.h"
#include "model/ResultModel.h"
#include "my/MyCell.h"
#include "my/TransparentView.h"
#include "net/GoldBeanIntegralDAL.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/GlobalCouponVC.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"
#include "web/GlobalWebViewVC.h"
#include "web/WebPageLink.h"

namespace {

// Image name of the default header picture; it is shown blurred while logged out or when the
// avatar fails to load.
constexpr const char* kHeaderPicture = "morebg";
constexpr qreal kMenuRowHeight = 48;

ui::Image blurredBackground() { return ImageHelpers::getBlurredImageByName(QString::fromLatin1(kHeaderPicture)); }
ui::Image placeholderAvatar() { return AvatarImage::disc(ui::Image::named(QString::fromLatin1(AvatarImage::kPlaceholder))); }

}  // namespace

MyVC::MyVC() : ui::TableViewController(ui::TableView::Style::Grouped) {}

MyVC::~MyVC() = default;

void MyVC::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  initView();
  initTableHeadView();
}

void MyVC::initView() {}

void MyVC::initTableHeadView() {
  ui::TableView* table = tableView();
  // The picture spans the screen width and kHeaderHeight. It is both the header's content and its
  // stretch view, so the whole picture stretches on pull-down.
  topView_ = new ui::ImageView(QRectF(0, 0, ui::metrics::kScreenWidth, kHeaderHeight), nullptr);
  topView_->setImage(blurredBackground());
  header_ = TransparentView::dropHeaderViewWithFrame(topView_->frame(), topView_, topView_);
  header_->setFrame(topView_->frame());
  table->setTableHeaderView(header_);

  // Clips the avatar to rounded corners of kAvatarRadius. Any outlet can be null when the scene
  // does not set it, hence the checks throughout.
  if (imgHead) {
    imgHead->setCornerRadius(kAvatarRadius);
    imgHead->setClipsToBounds(true);
  }
  // The header's labels and buttons lie over the picture and scroll with it.
  for (QWidget* view : std::initializer_list<QWidget*>{imgHead, lblName, btnToLogin, lblGoldBean, btnGoldBean,
                                                       lblIntegral, btnIntegral}) {
    if (!view) continue;
    view->setParent(table->contentView());
    view->show();
    // raise keeps each view above its siblings, so the header picture does not cover it.
    view->raise();
  }
}

void MyVC::viewWillAppear(bool animated) {
  ui::TableViewController::viewWillAppear(animated);
  // Hidden on every appearance, because each push shows the bar again before leaving the page.
  if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, true);
  // The login state is read again on each appearance, so logging in or out elsewhere shows up on
  // return.
  if (Session::isLoggedIn())
    showLoggedIn();
  else
    showLoggedOut();
}

void MyVC::showLoggedOut() {
  for (QWidget* view : std::initializer_list<QWidget*>{lblName, lblGoldBean, btnGoldBean, lblIntegral, btnIntegral})
    if (view) view->hide();
  if (btnToLogin) btnToLogin->show();
  // Stops the header's pending avatar download before the placeholders go in.
  image::ImageLoader::shared().cancel(topView_);
  ++headerPicture_;  // a blur still on its way is not shown any more
  if (imgHead) imgHead->setImage(placeholderAvatar());
  if (topView_) topView_->setImage(blurredBackground());
  // Cleared so the ledger rows show no balances while logged out.
  strBean.clear();
  strIntegral.clear();
  tableView()->reloadData();
}

void MyVC::showLoggedIn() {
  for (QWidget* view : std::initializer_list<QWidget*>{lblName, lblGoldBean, btnGoldBean, lblIntegral, btnIntegral})
    if (view) view->show();
  if (btnToLogin) btnToLogin->hide();
  // Kept for the balance request and the web page links.
  user_code = Session::userInfoValue(QStringLiteral("user_code"));
  if (lblName) lblName->setText(Session::userInfoValue(QStringLiteral("person_name")));

  QPointer<MyVC> self(this);
  // Each load takes a new number, and a blur that arrives later is dropped unless the number still
  // matches. For example, load 3 starts, a logout makes it 4, and the blur for picture 3 is then
  // ignored.
  const int picture = ++headerPicture_;
  // The first callback does nothing. The second sets the avatar disc and asks for a blur of the
  // loaded picture, or restores both placeholders on failure.
  image::ImageLoader::shared().load(
      topView_, QUrl(Session::userInfoValue(QStringLiteral("cover"))), blurredBackground(), [](const ui::Image&) {},
      [self, picture](const ui::Image& image, bool ok) {
        // The page may be gone by the time the image arrives.
        if (!self) return;
        if (ok && !image.isNull()) {
          if (self->imgHead) self->imgHead->setImage(AvatarImage::disc(image));
          // Blurred once per picture, off the main thread.
          ImageHelpers::getBlurredImageLater(image, self, [self, picture](const ui::Image& blurred) {
            if (self && self->topView_ && self->headerPicture_ == picture) self->topView_->setImage(blurred);
          });
        } else {
          if (self->imgHead) self->imgHead->setImage(placeholderAvatar());
          if (self->topView_) self->topView_->setImage(blurredBackground());
        }
      });
  // Balances are fetched again on every appearance while logged in.
  initData();
}

void MyVC::initData() {
  const QString code = user_code;
  // Only a successful reply updates the balances; otherwise the current titles and ledger details
  // stay as they are.
  ServerRequest(this, GoldBeanIntegralDAL::kGetBeanIntegral(code))
      .replacing(balances_)
      .onSuccess([this](const ResultModel& result) { getBeanIntegralFinished(result); })
      .send();
}

// Splits at the first comma and keeps the next field up to any further comma. For example,
// "12,340,5" gives ("12", "340"), and "12" alone gives ("12", empty).
std::pair<QString, QString> MyVC::splitBalances(const QString& returnInfo) {
  const int comma = returnInfo.indexOf(',');
  if (comma < 0) return {returnInfo, QString()};
  const QString rest = returnInfo.mid(comma + 1);
  // For a rest of "340,5", section(',', 0, 0) returns "340".
  return {returnInfo.left(comma), rest.section(',', 0, 0)};
}

void MyVC::getBeanIntegralFinished(const ResultModel& result) {
  // The buttons show the two numbers, and the stored strings become the ledger rows' details on
  // reload.
  const auto [bean, integral] = splitBalances(result.return_info);
  if (btnGoldBean) btnGoldBean->setTitle(bean);
  if (btnIntegral) btnIntegral->setTitle(integral);
  strBean = bean;
  strIntegral = integral;
  tableView()->reloadData();
}

// --- menu -------------------------------------------------------------------

MyVC::MenuRow MyVC::menuRow(int section, int row) {
  // Row order must match openRow's keys (section × 10 + row) and the counts in
  // numberOfRowsInSection.
  static const MenuRow kSection0[] = {
      {"my_icon_my", QStringLiteral("个人中心"), true},
      {"my_icon_invite", QStringLiteral("我的邀请码"), true},
      {"my_icon_pay", QStringLiteral("我的储值卡"), true},
      {"my_icon_coupon", QStringLiteral("我的优惠券"), true},
      {"my_icon_address", QStringLiteral("常用加油地址"), true},
  };
  static const MenuRow kSection1[] = {
      {"my_icon_exchangebean", QStringLiteral("金豆换积分"), true},
      {"my_icon_bean", QStringLiteral("金豆记录"), true},
      {"my_icon_integral", QStringLiteral("积分记录"), true},
      {"my_icon_exchange", QStringLiteral("商城兑换记录"), true},
  };
  // The only row that needs no login. It is returned for section 2 and for any index out of range.
  static const MenuRow kAbout{"my_icon_about", QStringLiteral("关于Orvane"), false};
  if (section == 0 && row >= 0 && row < 5) return kSection0[row];
  if (section == 1 && row >= 0 && row < 4) return kSection1[row];
  return kAbout;
}

// Three sections: five account rows, four ledger rows and the about row.
int MyVC::numberOfSectionsInTableView(ui::TableView*) { return 3; }

int MyVC::numberOfRowsInSection(ui::TableView*, int section) {
  if (section == 0) return 5;
  if (section == 1) return 4;
  return 1;
}

qreal MyVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return kMenuRowHeight; }

ui::TableViewCell* MyVC::cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  // Falls back to a plain cell when the dequeued cell is not a MyCell.
  auto* cell = qobject_cast<MyCell*>(tableView->dequeueReusableCell(MyCell::kIdentifier, indexPath));
  if (!cell) return tableView->dequeueReusableCell(QStringLiteral("plain"), indexPath);
  const MenuRow row = menuRow(indexPath.section, indexPath.row);
  if (cell->imgIcon) cell->imgIcon->setImage(ui::Image::named(QString::fromLatin1(row.icon)));
  if (cell->lblTitle) cell->lblTitle->setText(row.title);
  if (cell->lblDetail) {
    QString detail;
    // Only the bean record row (1,1) and the points record row (1,2) get a detail. Every other row
    // sets an empty one, which clears text left behind in a reused cell.
    if (indexPath.section == 1 && indexPath.row == 1) detail = strBean;
    if (indexPath.section == 1 && indexPath.row == 2) detail = strIntegral;
    cell->lblDetail->setText(detail);
  }
  return cell;
}

void MyVC::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) {
  if (menuRow(indexPath.section, indexPath.row).needsLogin && !Session::isLoggedIn()) {
    // Closing the login sheet shows the page again as it was: the row is let
    // go now, or it would stay grey.
    tableView->deselectRow(indexPath, true);
    MyUtil::showLoginVC(this);
    return;
  }
  openRow(indexPath.section, indexPath.row);
  tableView->deselectRow(indexPath, true);
}

void MyVC::showBarBeforePush() {
  if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

void MyVC::openRow(int section, int row) {
  using namespace storyboards;
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  // For example, section 1 row 2 gives key 12, the points ledger. Section 2, and any key not
  // listed, falls to the about page.
  const int key = section * 10 + row;
  switch (key) {
    case 0:
      showBarBeforePush();
      push(nav, kMyInfoVC);
      break;
    case 1:
      // The web-page rows call showBarBeforePush inside pushWebPage.
      pushWebPage(QStringLiteral("我的邀请码"), QStringLiteral("phone_toIosInvite.do"));
      break;
    case 2:
      pushWebPage(QStringLiteral("我的储值卡"), QStringLiteral("phone_toRechargePayCode.do"));
      break;
    case 3:
      showBarBeforePush();
      push(nav, kGlobalCouponVC, [](GlobalCouponVC* vc) {
        vc->strTitle = QStringLiteral("我的优惠券");
        vc->showDetail = false;
      });
      break;
    case 4:
      showBarBeforePush();
      push(nav, kGlobalAddressVC, [](GlobalAddressVC* vc) {
        vc->strTitle = QStringLiteral("常用加油地址");
        vc->showDetail = true;
      });
      break;
    case 10:
      showBarBeforePush();
      push(nav, kExchangeBeanVC);
      break;
    case 11:
      toGoldBeadDetail();
      break;
    case 12:
      toIntegralDetail();
      break;
    case 13:
      pushWebPage(QStringLiteral("商城兑换记录"), QStringLiteral("phone_toIosMyOrder.do"));
      break;
    default:
      showBarBeforePush();
      push(nav, kAboutVC);
      break;
  }
}

void MyVC::pushWebPage(const QString& title, const QString& page) {
  // The customer's code goes into the query escaped, as in every request.
  const QString url = WebPageLink::serverPage(page, {{QStringLiteral("user_code"), user_code}});
  showBarBeforePush();
  storyboards::push(navigationController(), storyboards::kGlobalWebViewVC,
                                     [&](GlobalWebViewVC* vc) {
                                       vc->strTitle = title;
                                       vc->url = url;
                                     });
}

// tag tells the detail page which ledger to list: kBeanTag for gold beans, kIntegralTag for
// points.
void MyVC::pushLedger(int tag, const QString& title) {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  showBarBeforePush();
  storyboards::push(nav, storyboards::kBeanIntegralDetailVC,
                                          [&](BeanIntegralDetailVC* vc) {
                                            vc->tag = tag;
                                            vc->strTitle = title;
                                          });
}

void MyVC::toGoldBeadDetail() { pushLedger(BeanIntegralDetailVC::kBeanTag, QStringLiteral("金豆明细")); }

void MyVC::toIntegralDetail() { pushLedger(BeanIntegralDetailVC::kIntegralTag, QStringLiteral("积分明细")); }

// The header buttons open the same ledgers as rows (1,1) and (1,2).
void MyVC::btnGlodBean_Click() { toGoldBeadDetail(); }

void MyVC::btnIntegral_Click() { toIntegralDetail(); }

// When the login sheet closes, the page appears again and viewWillAppear refreshes the header.
void MyVC::btnToLogin_Click() { MyUtil::showLoginVC(this); }
