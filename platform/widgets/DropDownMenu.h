#pragma once
// A drop-down filter menu: a full-width bar of column headers at a given
// origin and height. A tap on a header drops that column's list of rows below
// the bar, over a dimmed backdrop that covers the rest of the superview; a tap
// on a row chooses it (the header then shows the row's title and the delegate
// hears the column and row) and closes the list; a tap on the backdrop, or on
// the open column's header, closes it without a choice. Another header
// switches to its own list.
//
// The data source gives the columns, their rows and the rows' titles; each
// header starts with the title of its column's first row. Both the data
// source and the delegate are held weakly.
//
// Ownership: a view of its superview; the backdrop with the open list is made
// in the superview while a list is open. Main thread only.

#include <QPointer>
#include <QString>
#include <QList>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {
class Button;
}

namespace widgets {

class DropDownMenu;

class DropDownMenuDataSource : public ui::WeakDelegate {
 public:
  virtual int numberOfColumnsInMenu(DropDownMenu* menu) = 0;
  virtual int numberOfRowsInColumn(DropDownMenu* menu, int column) = 0;
  virtual QString titleForRow(DropDownMenu* menu, int column, int row) = 0;
};

class DropDownMenuDelegate : public ui::WeakDelegate {
 public:
  virtual void didSelectRow(DropDownMenu* menu, int column, int row) {}
};

class DropDownMenu : public ui::View {
  Q_OBJECT
 public:
  // The bar's origin in the superview, its height; it spans the superview's
  // width (the screen's width until it has one).
  DropDownMenu(const QPointF& origin, qreal height, QWidget* parent = nullptr);
  ~DropDownMenu() override;

  void setDataSource(DropDownMenuDataSource* dataSource);
  void setDelegate(DropDownMenuDelegate* delegate) { delegate_.reset(delegate); }
  DropDownMenuDataSource* dataSource() const { return dataSource_.get(); }

  // Reads the columns again; every header shows its first row's title.
  void reloadData();

  int numberOfColumns() const { return static_cast<int>(headers_.size()); }
  // The header of a column (a button); null outside the columns.
  ui::Button* headerButton(int column) const;
  QString headerTitle(int column) const;
  // The row chosen last in a column (0 until a choice).
  int selectedRow(int column) const;

  // The open column, or -1.
  int openColumn() const { return open_; }
  bool isOpen() const { return open_ >= 0; }
  // While a list is open: the dimmed backdrop and the buttons of its rows.
  ui::View* backdrop() const { return backdrop_; }
  QList<ui::Button*> rowButtons() const { return rows_; }

  // What a tap on a header, a row or the backdrop does.
  void toggleColumn(int column);
  void chooseRow(int row);
  void close();

  static constexpr qreal kRowHeight = 44;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void layoutSubviews() override;

 private:
  void openList(int column);
  void restyleHeaders();

  ui::WeakDelegatePtr<DropDownMenuDataSource> dataSource_;
  ui::WeakDelegatePtr<DropDownMenuDelegate> delegate_;
  QList<ui::Button*> headers_;
  QList<int> selected_;
  int open_ = -1;
  QPointer<ui::View> backdrop_;
  QList<ui::Button*> rows_;
};

}  // namespace widgets
