#pragma once
// The native mall page: a drop-down filter menu (category, points order, time
// order) over a fixed grid of ten goods cards; a tap on a card opens the goods
// page. A choice in the menu is only logged: the grid stays as it is.
//
// Storyboard "Mall", scene "mallVC" (lays out the collection view and the
// "mallCell" prototype). Main thread only.

#include <QPointer>
#include <QStringList>

#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewDataSource.h"
#include "ui/lists/CollectionViewDelegate.h"
#include "ui/navigation/ViewController.h"
#include "widgets/DropDownMenu.h"

class MallVC : public ui::ViewController,
               public ui::CollectionViewDataSource,
               public ui::CollectionViewDelegate,
               public widgets::DropDownMenuDataSource,
               public widgets::DropDownMenuDelegate {
  Q_OBJECT
 public:
  explicit MallVC(QObject* parent = nullptr);
  ~MallVC() override;

  // Outlet, set by the scene.
  QPointer<ui::CollectionView> collectionView;

  QStringList types;
  QStringList integralOrder;
  QStringList timeOrder;

  widgets::DropDownMenu* menu() const { return menu_; }

  static constexpr qreal kMenuTop = 64;
  static constexpr qreal kMenuHeight = 41;

  // The size of every goods card for a screen width.
  static QSizeF itemSize(qreal screenWidth);

  // Drop-down menu.
  int numberOfColumnsInMenu(widgets::DropDownMenu* menu) override;
  int numberOfRowsInColumn(widgets::DropDownMenu* menu, int column) override;
  QString titleForRow(widgets::DropDownMenu* menu, int column, int row) override;
  void didSelectRow(widgets::DropDownMenu* menu, int column, int row) override;

  // Goods grid.
  int numberOfSectionsInCollectionView(ui::CollectionView* collectionView) override;
  int numberOfItemsInSection(ui::CollectionView* collectionView, int section) override;
  ui::CollectionViewCell* cellForItemAtIndexPath(ui::CollectionView* collectionView,
                                                 const ui::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(ui::CollectionView* collectionView, const ui::IndexPath& indexPath) override;
  QSizeF sizeForItemAtIndexPath(ui::CollectionView* collectionView, const ui::IndexPath& indexPath) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  const QStringList& column(int index) const;

  widgets::DropDownMenu* menu_ = nullptr;
};
