#pragma once
// One day of the sign-in record: the date and the points earned. Laid out by
// the Home scene (reuse identifier "signRecordCell").

#include <QPointer>

#include "ui/lists/TableViewCell.h"

namespace ui {
class Label;
}

class SignInModel;

class SignRecordCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kReuseIdentifier = QStringLiteral("signRecordCell");

  SignRecordCell();

  // Outlets.
  QPointer<ui::Label> lblSignTime;
  QPointer<ui::Label> lblSignIntegral;

  // The date part of create_time (before the first blank) and "+points".
  void fill(const SignInModel& record);
};
