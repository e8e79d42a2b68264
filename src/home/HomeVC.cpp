/*
 * Drives the home screen: a table whose header holds the advert carousel, the icon grid read from
 * the bundled homeIcon list, the headline ticker, the two price labels and the refuel-now image.
 * Headlines load once in initView. Prices and adverts load on every appearance through initData,
 * which the pull-down header also runs, and every answer ends the header's refreshing. Taps pass
 * through needsLogin, except the public-feed icon, and open screens through push, which shows the
 * navigation bar this screen hides.
 */
#include "home/HomeVC.h"

#include <QDateTime>

#include "account/Session.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "util/MyHelper.h"
#include "common/MyUtil.h"
#include "storyboards/SceneIds.h"
#include "feed/GlobalCommentVC.h"
#include "home/IconCell.h"
#include "home/SignVC.h"
#include "model/OilPriceModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultOilPriceModel.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"
#include "net/HomeDAL.h"
#include "net/OilDAL.h"
#include "order/AddOilVC2.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"
#include "ui/views/TapGestureRecognizer.h"
#include "web/GlobalWebViewVC.h"
#include "web/WebPageLink.h"

namespace {
const QString kHomeIcon = QStringLiteral("homeIcon");
const QString kTurntablePage = QStringLiteral("phone_toIosTurntable.do");
const QString kNewsPage = QStringLiteral("phone_toIosNewsInfo.do");
const QString kTurntableTitle = QStringLiteral("幸运转盘");
const QString kPublicFeedTitle = QStringLiteral("评价晒单");
// Position of the ticker inside its row.
constexpr qreal kTickerLeft = 100;
constexpr qreal kTickerTop = 9;
constexpr qreal kTickerRightRoom = 136;
constexpr qreal kTickerHeight = 20;
}  // namespace

HomeVC::HomeVC() : TableViewController(ui::TableView::Style::Plain) {}
HomeVC::~HomeVC() = default;

void HomeVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
}

void HomeVC::viewWillAppear(bool animated) {
  TableViewController::viewWillAppear(animated);
  // The bar is hidden on each appearance; push shows it again before opening another screen.
  if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  // Prices and adverts are asked for again each time the screen appears, so the login state at
  // that moment decides the user code sent.
  initData();
}

void HomeVC::initView() {
  imagesURLStrings.clear();
  const qreal width = ui::metrics::kScreenWidth;
  // The carousel starts with the emptied URL list and is filled later by querySliderImgFinished.
  // The current dot is white and the others half-transparent white.
  cycleScrollView = new ui::Carousel(QRectF(0, 0, width, kCarouselHeight), imagesURLStrings, headView);
  cycleScrollView->setDelegate(this);
  cycleScrollView->setAutoScrollTimeInterval(kCarouselInterval);
  cycleScrollView->setCurrentPageDotColor(Qt::white);
  QColor other(Qt::white);
  other.setAlphaF(0.5);
  cycleScrollView->setPageDotColor(other);

  // The grid is wired and reloaded only when its outlet exists.
  iconList = base::PropertyList::bundleArrayOfDictionaries(kHomeIcon);
  if (iconCollectionView) {
    iconCollectionView->setDelegate(this);
    iconCollectionView->setDataSource(this);
    iconCollectionView->reloadData();
  }

  tView = new GYChangeTextView(QRectF(kTickerLeft, kTickerTop, width - kTickerRightRoom, kTickerHeight), viewNewsSlider);
  tView->setDelegate(this);
  topNewsStrings.clear();

  if (btnToAddOil) {
    btnToAddOil->setUserInteractionEnabled(true);
    // The tap handler holds a QPointer, so a destroyed image arrives as null and view_Click
    // ignores it.
    QPointer<ui::ImageView> picture = btnToAddOil;
    new ui::TapGestureRecognizer(btnToAddOil, [this, picture] { view_Click(picture); });
  }

  // Pull-down reruns initData, whose requests end the refreshing.
  tableView()->setRefreshHeader(MyUtil::makeRefreshHeader(this, [this] { initData(); }));

  // Headlines are asked for once per view load. Failures show no toast, and any outcome ends the
  // header's refreshing.
  ServerRequest(this, HomeDAL::kQueryTopNews())
      .always([this] { endRefreshing(); })
      .onSuccess([this](const ResultArrayModel& result) { queryTopNewsFinished(result); })
      .noFailureToast()
      .send();
}

void HomeVC::initData() {
  if (!Session::isLoggedIn()) {
    // Logged out: no user code and no free turntables, so the badge hides on the next grid reload.
    _user_code.clear();
    _free_turntables = 0;
  } else {
    _user_code = Session::userInfoValue(QStringLiteral("user_code"));
  }
  const QString userCode = _user_code;
  // With no login the price request goes out with an empty user code. It is held in pricePending_,
  // so a newer initData replaces it.
  ServerRequest(this, OilDAL::kGetOilPrice(userCode))
      .replacing(pricePending_)
      .always([this] { endRefreshing(); })
      .onFinished([this](const ResultOilPriceModel& result) { getOilPriceFinished(result); })
      .send();
  ServerRequest(this, HomeDAL::kQuerySliderImg())
      .replacing(advertsPending_)
      .always([this] { endRefreshing(); })
      .onSuccess([this](const ResultArrayModel& result) { querySliderImgFinished(result); })
      .noFailureToast()
      .send();
}

void HomeVC::endRefreshing() {
  if (ui::RefreshHeader* header = tableView()->refreshHeader()) header->endRefreshing();
}

void HomeVC::getOilPriceFinished(const ResultOilPriceModel& result) {
  // Here a return_code of 0, or an answer without data, counts as failure and only shows
  // return_info.
  if (result.return_code == 0 || !result.return_data) {
    MyUtil::showHud(view(), result.return_info);
    return;
  }
  const OilPriceModel& price = *result.return_data;
  // Both prices show two decimals, so 6.5 gives "6.50". The current price is the one priceAt gives
  // for the present date and time.
  if (lblNowPrice) lblNowPrice->setText(QString::asprintf("%.2f", static_cast<double>(price.priceAt(QDateTime::currentDateTime()))));
  if (lblMarketPrice) lblMarketPrice->setText(QString::asprintf("%.2f", static_cast<double>(price.market_price)));
  _free_turntables = price.free_turntables;
  // The grid is reloaded so the turntable badge follows the new count.
  if (iconCollectionView) iconCollectionView->reloadData();
}

void HomeVC::querySliderImgFinished(const ResultArrayModel& result) {
  sliderImgs = result.dataAs<SliderImgModel>();
  imagesURLStrings.clear();
  for (const auto& advert : sliderImgs) imagesURLStrings.append(advert->cover);
  cycleScrollView->setImageURLStringsGroup(imagesURLStrings);
  // Titles are cleared so only the images show.
  cycleScrollView->setTitlesGroup({});
}

void HomeVC::queryTopNewsFinished(const ResultArrayModel& result) {
  topNews = result.dataAs<TopNewsModel>();
  topNewsStrings.clear();
  for (const auto& news : topNews) topNewsStrings.append(news->title);
  // An empty headline list leaves the ticker as it was.
  if (!topNewsStrings.isEmpty()) tView->animationWithTexts(topNewsStrings);
}

// --- grid ----------------------------------------------------------------------

int HomeVC::numberOfSectionsInCollectionView(ui::CollectionView*) {
  // Only whole rows show: a remainder of one to three entries is left out.
  return static_cast<int>(iconList.size()) / kItemsPerRow;
}

// Each section is one full row.
int HomeVC::numberOfItemsInSection(ui::CollectionView*, int) { return kItemsPerRow; }

QSizeF HomeVC::sizeForItemAtIndexPath(ui::CollectionView*, const ui::IndexPath&) {
  return {ui::metrics::kScreenWidth / kItemsPerRow, kItemHeight};
}

ui::CollectionViewCell* HomeVC::cellForItemAtIndexPath(ui::CollectionView* collectionView,
                                                       const ui::IndexPath& indexPath) {
  auto* cell = qobject_cast<IconCell*>(collectionView->dequeueReusableCell(IconCell::kReuseIdentifier, indexPath));
  // A cell that is not an IconCell is replaced by a plain reusable cell.
  if (!cell) return collectionView->dequeueReusableCell(QString(), indexPath);
  // section × kItemsPerRow + row indexes the flat icon list. An index past its end gives an empty
  // map, so a blank name and icon.
  const QVariantMap entry = iconList.value(indexPath.section * kItemsPerRow + indexPath.row);
  if (cell->lblIcon) cell->lblIcon->setText(entry.value(QStringLiteral("name")).toString());
  if (cell->imgIcon) cell->imgIcon->setImage(ui::Image::named(entry.value(QStringLiteral("icon")).toString()));
  if (cell->lblBadge) {
    // Only the fourth item of a row carries the badge, shown while free turntables are non-zero
    // and capped at kBadgeMax.
    const bool badged = indexPath.row == 3 && _free_turntables != 0;
    cell->lblBadge->setHidden(!badged);
    if (badged) cell->lblBadge->setText(QString::number(std::min(_free_turntables, kBadgeMax)));
  }
  return cell;
}

void HomeVC::didSelectItemAtIndexPath(ui::CollectionView*, const ui::IndexPath& indexPath) {
  const QVariantMap entry = iconList.value(indexPath.section * kItemsPerRow + indexPath.row);
  base::log(QStringLiteral("select icon name : %1").arg(entry.value(QStringLiteral("name")).toString()));
  // Items in the first section map to their row. Any item in a later section is treated as
  // kItemsPerRow, which falls to the turntable case.
  const int position = indexPath.section == 0 ? indexPath.row : kItemsPerRow;
  // The public feed opens without login.
  if (position == 2) {
    openPublicFeed();
    return;
  }
  if (needsLogin()) return;
  switch (position) {
    case 0:
      openOrderForm(OrderType::Booked);
      break;
    case 1:
      push(storyboards::instantiate(storyboards::kSignVC));
      break;
    default:
      openTurntable();
  }
}

// --- carousel, ticker, refuel-now -------------------------------------------------

void HomeVC::didSelectItemAtIndex(ui::Carousel*, int index) {
  base::log(QStringLiteral("---点击了第%1张图片").arg(index));
  // Out-of-range indexes are ignored, and only adverts whose jump_way is 1 open a link.
  if (index < 0 || index >= sliderImgs.size()) return;
  const SliderImgModel& advert = *sliderImgs.at(index);
  if (advert.jump_way != 1) return;
  // Only web addresses from the server are opened.
  if (!WebPageLink::isLoadable(advert.url)) {
    base::log(QStringLiteral("advert link is not a web address, not opened: %1").arg(advert.url));
    return;
  }
  openWebPage(advert.title, advert.url);
}

void HomeVC::didTapedAtIndex(GYChangeTextView*, int index) {
  base::log(QStringLiteral("--点击了第%1条").arg(index));
  // The ticker reports index 0 also while it holds no headline: nothing to open.
  if (index < 0 || index >= topNews.size()) return;
  if (needsLogin()) return;
  const TopNewsModel& news = *topNews.at(index);
  // The news page carries the logged-in user_code and the headline's code.
  openWebPage(news.title,
              WebPageLink::serverPage(kNewsPage, {{QStringLiteral("user_code"), Session::userInfoValue("user_code")},
                                                  {QStringLiteral("code"), news.code}}));
}

void HomeVC::view_Click(QWidget* tapped) {
  // Only the refuel-now image starts an order, of type Now.
  if (!tapped || tapped != btnToAddOil.data()) return;
  if (needsLogin()) return;
  openOrderForm(OrderType::Now);
}

// --- opening screens ----------------------------------------------------------------

bool HomeVC::needsLogin() {
  // Logged out: the login screen is presented and the caller must stop.
  if (Session::isLoggedIn()) return false;
  MyUtil::showLoginVC(this);
  return true;
}

void HomeVC::push(ui::ViewController* screen) {
  ui::NavigationController* nav = navigationController();
  // When there is no screen or no navigation controller, the screen is deleted here, since push
  // takes ownership of it.
  if (!screen || !nav) {
    delete screen;
    return;
  }
  nav->setNavigationBarHidden(false, true);
  nav->pushViewController(screen, true);
}

void HomeVC::openOrderForm(OrderType type) {
  auto* form = storyboards::instantiate(storyboards::kAddOilVC2);
  // A missing scene gives null and nothing opens.
  if (!form) return;
  form->type = type;
  push(form);
}

void HomeVC::openWebPage(const QString& title, const QString& url) {
  auto* web = storyboards::instantiate(storyboards::kGlobalWebViewVC);
  if (!web) return;
  web->strTitle = title;
  web->url = url;
  push(web);
}

void HomeVC::openTurntable() {
  openWebPage(kTurntableTitle,
              WebPageLink::serverPage(kTurntablePage, {{QStringLiteral("user_code"), Session::userInfoValue("user_code")}}));
}

void HomeVC::openPublicFeed() {
  // The comment flag is set to "1" before the feed opens; the feed builds its cards in the public
  // form either way.
  MyHelper::setCommentFlag(QStringLiteral("1"));
  auto* feed = new GlobalCommentVC;
  feed->strTitle = kPublicFeedTitle;
  feed->setHidesBottomBarWhenPushed(true);
  push(feed);
}
