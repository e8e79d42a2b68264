#pragma once
// The goods page: a square picture carousel of the goods as the table's
// header over five information rows. The navigation bar is see-through at the
// top and fades in, in the accent colour, while the page scrolls from offset
// 50 to 114; leaving the page puts back the bar's own colour and its hairline.
//
// Storyboard "Mall", scene "goodsDetailVC" (lays out the table and the
// "goodsInfoCell" rows). Each goods page is a new screen. Main thread only.

#include <QPointer>
#include <QStringList>

#include "ui/lists/TableView.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"
#include "ui/navigation/ViewController.h"

class GoodsPictures;

class GoodsDetailVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit GoodsDetailVC(QObject* parent = nullptr);
  ~GoodsDetailVC() override;

  // Outlet, set by the scene.
  QPointer<ui::TableView> tableView;

  QStringList imagesURLStrings;
  GoodsPictures* cycleScrollView() const { return cycleScrollView_; }

  // The bar's alpha for a vertical content offset: 0 up to 50, then growing
  // linearly to 1 at 114 and staying 1 beyond.
  static qreal barAlpha(qreal offsetY);

  int numberOfSectionsInTableView(ui::TableView* tableView) override;
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

  void scrollViewDidScroll();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initView();
  void applyBarFading();

  GoodsPictures* cycleScrollView_ = nullptr;
  QPointer<ui::NavigationController> nav_;
};
