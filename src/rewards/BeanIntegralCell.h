#pragma once
// One ledger entry of gold beans or points: where it comes from, when, and
// the signed amount (orange with "+" for 0 or more, light gray with its own
// "-" below 0). Laid out by the My scene (reuse identifier "beanIntegralCell").

#include <QPointer>

#include "ui/lists/TableViewCell.h"
#include "ui/views/Style.h"

namespace ui {
class Label;
}

class BeanIntegralCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kReuseIdentifier = QStringLiteral("beanIntegralCell");

  BeanIntegralCell();

  // Outlets.
  QPointer<ui::Label> lblSource;
  QPointer<ui::Label> lblTime;
  QPointer<ui::Label> lblDetail;

  void fill(const QString& source, const QString& createTime, qint64 amount);

  // A ledger time without its last 5 characters (seconds and tenths) when it
  // has 6 or more, else whole.
  static QString shortTime(const QString& createTime);
  // A gain is shown in the accent colour.
  static QColor gainColor() { return ui::Colors::accent(); }
};
