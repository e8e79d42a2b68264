#pragma once
// One earlier exchange: beans given ("-n"), points received ("+n") and when.
// Laid out by the My scene (reuse identifier "exchangeBeanCell").

#include <QPointer>

#include "ui/lists/TableViewCell.h"

namespace ui {
class Label;
}

class ExchangeBeanModel;

class ExchangeBeanCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kReuseIdentifier = QStringLiteral("exchangeBeanCell");

  ExchangeBeanCell();

  // Outlets.
  QPointer<ui::Label> lblBean;
  QPointer<ui::Label> lblIntegral;
  QPointer<ui::Label> lblTime;

  void fill(const ExchangeBeanModel& record);
};
