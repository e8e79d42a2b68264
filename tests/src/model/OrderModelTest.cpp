// An order's type, discount and state read from the wire: each number means
// what the server means by it, and a number the app does not know is kept.

#include <gtest/gtest.h>

#include "http/JsonTree.h"
#include "model/OrderModel.h"
#include "net/RecordReader.h"

namespace {

// Parses the text, records a failure if it is not valid JSON, and fills a default OrderModel from
// the root, so any key the text omits keeps the model's default.
OrderModel orderFrom(const char* json) {
  const http::JsonTree tree{QByteArray(json)};
  EXPECT_TRUE(tree.isValid()) << json;
  OrderModel order;
  RecordReader::fill(order, tree.root());
  return order;
}

// The same code sent as a JSON string or as a JSON number must give the same enum value, and an
// absent key reads as the first value, Now or None, as the rows with only a state show.
TEST(OrderModelTest, KindsReadAsTheServerMeansThem) {
  const struct {
    const char* json;
    OrderType type;
    DiscountType discount;
    OrderState state;
  } cases[] = {
      {R"({"order_type":"0","discount_type":"0","state":"0"})", OrderType::Now, DiscountType::None, OrderState::Placed},
      {R"({"order_type":1,"discount_type":1,"state":1})", OrderType::Booked, DiscountType::Coupon, OrderState::Accepted},
      {R"({"order_type":"1","discount_type":"2","state":"2"})", OrderType::Booked, DiscountType::GoldBeans,
       OrderState::OnTheWay},
      {R"({"discount_type":3,"state":3})", OrderType::Now, DiscountType::Sale, OrderState::Delivered},
      {R"({"state":"4"})", OrderType::Now, DiscountType::None, OrderState::Rated},
      {R"({"state":6})", OrderType::Now, DiscountType::None, OrderState::Cancelled},
  };
  for (const auto& c : cases) {
    const OrderModel order = orderFrom(c.json);
    EXPECT_EQ(order.orderType(), c.type) << c.json;
    EXPECT_EQ(order.discountType(), c.discount) << c.json;
    EXPECT_EQ(order.orderState(), c.state) << c.json;
  }
}

// Codes outside the known values are not coerced to a known one: wireText gives back the text the
// server sent, whether it came as a number or a string, the negative state included.
TEST(OrderModelTest, UnknownNumbersAreKeptAndSentBackAsTheyCame) {
  const OrderModel order = orderFrom(R"({"order_type":7,"discount_type":"9","state":-1})");
  EXPECT_EQ(wireText(order.orderType()), "7");
  EXPECT_EQ(wireText(order.discountType()), "9");
  EXPECT_EQ(wireText(order.orderState()), "-1");
}

}  // namespace
