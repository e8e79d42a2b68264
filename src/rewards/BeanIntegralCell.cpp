/*
 * Fills a ledger row's three labels and skips any outlet that is not connected. When only the
 * detail label is missing, the source and time are still set.
 */
#include "rewards/BeanIntegralCell.h"

#include "ui/views/Colors.h"
#include "ui/views/Label.h"

BeanIntegralCell::BeanIntegralCell() : TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

QString BeanIntegralCell::shortTime(const QString& createTime) {
  // For example, "12:34:56.7" (10 characters) becomes "12:34", while a 5-character string is kept
  // whole.
  return createTime.size() >= 6 ? createTime.left(createTime.size() - 5) : createTime;
}

void BeanIntegralCell::fill(const QString& source, const QString& createTime, qint64 amount) {
  if (lblSource) lblSource->setText(source);
  if (lblTime) lblTime->setText(shortTime(createTime));
  if (!lblDetail) return;
  if (amount >= 0) {
    lblDetail->setText(QStringLiteral("+%1").arg(amount));
    lblDetail->setTextColor(gainColor());
  } else {
    lblDetail->setText(QString::number(amount));
    lblDetail->setTextColor(ui::Colors::lightGray());
  }
}
