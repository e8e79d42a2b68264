/*
 * Writes one exchange record into its row, skipping labels that are not connected. The time is
 * shortened the same way as in the ledger.
 */
#include "rewards/ExchangeBeanCell.h"

#include "model/ExchangeBeanModel.h"
#include "rewards/BeanIntegralCell.h"
#include "ui/views/Label.h"

ExchangeBeanCell::ExchangeBeanCell() : TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void ExchangeBeanCell::fill(const ExchangeBeanModel& record) {
  // The signs belong to the formats, whatever the values' own signs.
  if (lblBean) lblBean->setText(QStringLiteral("-%1").arg(record.bean));
  if (lblIntegral) lblIntegral->setText(QStringLiteral("+%1").arg(record.integral));
  if (lblTime) lblTime->setText(BeanIntegralCell::shortTime(record.create_time));
}
