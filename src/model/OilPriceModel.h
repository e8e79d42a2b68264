#pragma once
// Today's fuel price, with the optional sale window.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QDateTime>
#include <QString>

#include "model/DataModel.h"

class OilPriceModel : public DataModel {
 public:
  ~OilPriceModel() override;

  float sale_price = 0;
  float market_price = 0;
  QString create_time;
  float now_price = 0;
  QString code;
  QString sale_start_date;
  QString sale_end_date;
  qint64 free_turntables = 0;

  // Whether the sale price applies at `at`: a sale price above 0 and `at`
  // inside the sale window, read in whole local seconds from the first day's
  // 00:00:00 to the last day's 23:59:59 (both included). A start day that does
  // not read ("yyyy-MM-dd") sets no lower bound; an end day that does not read
  // ends the sale.
  bool isOnSaleAt(const QDateTime& at) const;
  // The price per litre at `at`: the sale price while on sale, else today's price.
  float priceAt(const QDateTime& at) const;
};
