#pragma once
// One button revealed by swiping a table row to the left: title, style,
// background colour and the handler run when it is tapped (with the row's
// index path). A plain value.

#include <QColor>
#include <QString>

#include <functional>

#include "ui/lists/IndexPath.h"
#include "ui/views/View.h"

namespace ui {

class TableViewRowAction {
 public:
  // Default and Destructive are red; Normal is grey.
  enum class Style { Default, Destructive, Normal };
  using Handler = std::function<void(const TableViewRowAction& action, const IndexPath& indexPath)>;

  TableViewRowAction() = default;
  TableViewRowAction(Style style, QString title, Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

  Style style() const { return style_; }
  QString title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  // Invalid colour: the style's colour.
  void setBackgroundColor(const QColor& color) { background_ = color; }
  QColor backgroundColor() const {
    if (background_.isValid()) return background_;
    return style_ == Style::Normal ? rgb(199, 199, 204) : rgb(255, 59, 48);
  }
  const Handler& handler() const { return handler_; }

 private:
  Style style_ = Style::Default;
  QString title_;
  QColor background_;
  Handler handler_;
};

}  // namespace ui
