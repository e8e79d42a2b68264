/*
 * Fills one sign-in record row from a SignInModel.
 */
#include "home/SignRecordCell.h"

#include "model/SignInModel.h"
#include "ui/views/Label.h"

SignRecordCell::SignRecordCell() : TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void SignRecordCell::fill(const SignInModel& record) {
  // A create_time with no blank is shown whole; otherwise only the text before the first blank is
  // shown.
  const qsizetype blank = record.create_time.indexOf(QLatin1Char(' '));
  if (lblSignTime) lblSignTime->setText(blank < 0 ? record.create_time : record.create_time.left(blank));
  // The points always get a leading "+".
  if (lblSignIntegral) lblSignIntegral->setText(QStringLiteral("+%1").arg(record.integral));
}
