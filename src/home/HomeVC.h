#pragma once
// The home page, root of the Home tab: an advert carousel, today's price next
// to the market price, the icon grid from the bundle list "homeIcon", a news
// ticker and the refuel-now picture. It leads to the order form (now or
// booked), the daily sign-in, the public rating feed, the lucky wheel and the
// advert and news pages.
//
// The price and the adverts are asked for each time the page comes on screen
// and on a pull-down; the headlines once, when the page is built. The
// navigation bar is hidden while the page is on screen and shown again right
// before it pushes another screen.
//
// Storyboard "Home", initial scene; outlets connected by the scene.

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include "views/GYChangeTextView.h"
#include "model/OrderKinds.h"
#include "net/ServerRequest.h"
#include "ui/lists/CollectionViewDataSource.h"
#include "ui/lists/CollectionViewDelegate.h"
#include "ui/lists/TableViewController.h"
#include "widgets/Carousel.h"

namespace ui {
class CollectionView;
class ImageView;
class Label;
}  // namespace ui

class ResultArrayModel;
class ResultOilPriceModel;
class SliderImgModel;
class TopNewsModel;

class HomeVC : public ui::TableViewController,
               public ui::CarouselDelegate,
               public GYChangeTextViewDelegate,
               public ui::CollectionViewDataSource,
               public ui::CollectionViewDelegate {
  Q_OBJECT
 public:
  HomeVC();
  ~HomeVC() override;

  // Outlets.
  QPointer<ui::View> headView;
  QPointer<ui::Label> lblNowPrice;
  QPointer<ui::Label> lblMarketPrice;
  QPointer<ui::ImageView> btnToAddOil;
  QPointer<ui::View> viewNewsSlider;
  QPointer<ui::CollectionView> iconCollectionView;

  // Made by the page.
  ui::Carousel* cycleScrollView = nullptr;
  GYChangeTextView* tView = nullptr;

  // The grid's entries ("name", "icon"), read from "homeIcon" when the page is built.
  QList<QVariantMap> iconList;
  QList<std::shared_ptr<SliderImgModel>> sliderImgs;
  QStringList imagesURLStrings;
  QList<std::shared_ptr<TopNewsModel>> topNews;
  QStringList topNewsStrings;

  qint64 freeTurntables() const { return _free_turntables; }
  // Whether the price or the adverts are still on their way.
  bool isLoading() const { return pricePending_.isPending() || advertsPending_.isPending(); }

  // Pull-down action and what runs each time the page comes on screen.
  void initData();

  // Grid.
  int numberOfSectionsInCollectionView(ui::CollectionView* collectionView) override;
  int numberOfItemsInSection(ui::CollectionView* collectionView, int section) override;
  QSizeF sizeForItemAtIndexPath(ui::CollectionView* collectionView, const ui::IndexPath& indexPath) override;
  ui::CollectionViewCell* cellForItemAtIndexPath(ui::CollectionView* collectionView,
                                                 const ui::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(ui::CollectionView* collectionView, const ui::IndexPath& indexPath) override;
  // Carousel, ticker and refuel-now picture.
  void didSelectItemAtIndex(ui::Carousel* carousel, int index) override;
  void didTapedAtIndex(GYChangeTextView* view, int index) override;
  void view_Click(QWidget* tapped);

  static constexpr int kItemsPerRow = 4;
  static constexpr qreal kItemHeight = 113;
  static constexpr qreal kCarouselHeight = 195;
  static constexpr double kCarouselInterval = 3.0;
  // The badge shows at most two digits.
  static constexpr qint64 kBadgeMax = 99;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initView();
  void getOilPriceFinished(const ResultOilPriceModel& result);
  void querySliderImgFinished(const ResultArrayModel& result);
  void queryTopNewsFinished(const ResultArrayModel& result);
  void endRefreshing();

  // Screens the page opens.
  bool needsLogin();
  void push(ui::ViewController* screen);
  void openOrderForm(OrderType type);
  void openWebPage(const QString& title, const QString& url);
  void openTurntable();
  void openPublicFeed();

  QString _user_code;
  qint64 _free_turntables = 0;
  PendingRequest pricePending_;
  PendingRequest advertsPending_;
};
