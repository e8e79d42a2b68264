#pragma once
// Small fakes shared by the list tests: a configurable table data source and
// delegate that records what the table asked and told it, and image makers.

#include <QColor>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "ui/lists/IndexPath.h"
#include "ui/lists/TableView.h"

namespace uilist {

// Mouse input delivered straight to a widget (as a touch would be).
inline void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w, const QPoint& pos) { sendMouse(w, QEvent::MouseButtonPress, pos); }
inline void move(QWidget* w, const QPoint& pos) { sendMouse(w, QEvent::MouseMove, pos); }
inline void release(QWidget* w, const QPoint& pos) { sendMouse(w, QEvent::MouseButtonRelease, pos); }
inline void click(QWidget* w, const QPoint& pos) {
  press(w, pos);
  release(w, pos);
}

inline const QString kCellId = QStringLiteral("cell");

// A solid square image of `points` points at 2x, in `color`.
inline ui::Image squareImage(const QColor& color, int points = 30) {
  QImage img(points * 2, points * 2, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, img.width(), img.height()), 12, 12);
  return ui::Image(img, 2.0);
}

// Rows per section, optional heights and texts; records selections.
class FakeTable : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<int> rows{3};
  std::function<qreal(const ui::IndexPath&)> rowHeight;  // empty: the table's
  std::function<qreal(int)> headerHeight;                 // empty: the table's
  std::function<qreal(int)> footerHeight;
  std::function<QWidget*(int)> headerView;
  std::function<QString(int)> headerTitle;
  // Fills a dequeued cell; default: text "s.r".
  std::function<void(ui::TableViewCell*, const ui::IndexPath&)> fill;
  std::function<QList<ui::TableViewRowAction>(const ui::IndexPath&)> actions;
  ui::TableViewCell::Style cellStyle = ui::TableViewCell::Style::Default;
  int cellsMade = 0;
  int cellRequests = 0;
  std::vector<ui::IndexPath> selected;
  std::vector<ui::IndexPath> displayed;

  // Registers the cell factory on `table` and makes this its data source and delegate.
  void attach(ui::TableView* table) {
    table->registerCellClass(kCellId, [this] {
      ++cellsMade;
      return new ui::TableViewCell(cellStyle, kCellId);
    });
    table->setDataSource(this);
    table->setDelegate(this);
  }

  int numberOfSectionsInTableView(ui::TableView*) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(ui::TableView*, int section) override { return rows.at(section); }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& ip) override {
    ++cellRequests;
    ui::TableViewCell* cell = table->dequeueReusableCell(kCellId, ip);
    if (fill) fill(cell, ip);
    else cell->textLabel()->setText(QStringLiteral("%1.%2").arg(ip.section).arg(ip.row));
    return cell;
  }
  QString titleForHeaderInSection(ui::TableView*, int section) override {
    return headerTitle ? headerTitle(section) : QString();
  }
  qreal heightForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& ip) override {
    return rowHeight ? rowHeight(ip) : table->rowHeight();
  }
  qreal heightForHeaderInSection(ui::TableView* table, int s) override {
    return headerHeight ? headerHeight(s) : table->sectionHeaderHeight();
  }
  qreal heightForFooterInSection(ui::TableView* table, int s) override {
    return footerHeight ? footerHeight(s) : table->sectionFooterHeight();
  }
  QWidget* viewForHeaderInSection(ui::TableView*, int s) override { return headerView ? headerView(s) : nullptr; }
  void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& ip) override { selected.push_back(ip); }
  void willDisplayCell(ui::TableView*, ui::TableViewCell*, const ui::IndexPath& ip) override { displayed.push_back(ip); }
  QList<ui::TableViewRowAction> editActionsForRowAtIndexPath(ui::TableView*, const ui::IndexPath& ip) override {
    return actions ? actions(ip) : QList<ui::TableViewRowAction>();
  }
};

}  // namespace uilist
