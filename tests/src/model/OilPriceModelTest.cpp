// The sale window of today's price, as the home page and the order form read it.

#include <gtest/gtest.h>

#include "model/OilPriceModel.h"

namespace {

// Each row sets a sale price and a window, then checks isOnSaleAt and priceAt at one instant. Both
// named days count in full: a window ending on a day still holds at 23:59:59.999 of that day and
// is over at 00:00 of the next day, and a window starting on a day holds from its 00:00:00 but not
// one second before.
TEST(OilPriceModelTest, SaleWindowIncludesBothDaysToTheSecond) {
  const QDate day(2026, 12, 14);
  const QDateTime noon(day, QTime(12, 0));
  const struct {
    const char* name;
    float sale;
    const char* start;
    const char* end;
    QDateTime at;
    bool onSale;
  } cases[] = {
      {"inside a one-day sale", 5.5f, "2026-12-14", "2026-12-14", noon, true},
      {"first second of the first day", 5.5f, "2026-12-14", "2026-12-20", QDateTime(day, QTime(0, 0)), true},
      {"last second before the first day", 5.5f, "2026-12-14", "2026-12-20", QDateTime(day.addDays(-1), QTime(23, 59, 59)), false},
      {"last second of the last day", 5.5f, "2026-12-10", "2026-12-14", QDateTime(day, QTime(23, 59, 59)), true},
      {"within the last second of the last day", 5.5f, "2026-12-10", "2026-12-14", QDateTime(day, QTime(23, 59, 59, 999)), true},
      {"first second after the last day", 5.5f, "2026-12-10", "2026-12-14", QDateTime(day.addDays(1), QTime(0, 0)), false},
      {"day after", 5.5f, "2026-12-10", "2026-12-13", noon, false},
      {"not yet started", 5.5f, "2026-12-15", "2026-12-20", noon, false},
      {"no dates", 5.5f, "", "", noon, false},
      {"end unreadable", 5.5f, "2026-12-14", "garbage", noon, false},
      {"end with a time", 5.5f, "2026-12-14", "2026-12-14 23:59:59", noon, false},
      {"start unreadable sets no lower bound", 5.5f, "garbage", "2026-12-20", noon, true},
      {"no start sets no lower bound", 5.5f, "", "2026-12-20", noon, true},
      {"no sale price", 0.0f, "2026-12-10", "2026-12-20", noon, false},
      {"negative sale price", -1.0f, "2026-12-10", "2026-12-20", noon, false},
  };
  // A fresh model per row keeps the rows apart; now_price is fixed at 6.5, so priceAt must fall
  // back to it whenever the row expects no sale.
  for (const auto& c : cases) {
    OilPriceModel price;
    price.now_price = 6.5f;
    price.sale_price = c.sale;
    price.sale_start_date = QString::fromLatin1(c.start);
    price.sale_end_date = QString::fromLatin1(c.end);
    // Going by the rows, an end that is empty, unreadable or carries a time means no sale, a
    // missing or unreadable start sets no lower bound, and a sale price of zero or below never
    // counts.
    EXPECT_EQ(price.isOnSaleAt(c.at), c.onSale) << c.name;
    EXPECT_FLOAT_EQ(price.priceAt(c.at), c.onSale ? c.sale : 6.5f) << c.name;
  }
}

}  // namespace
