#pragma once
// The screens that the order cards open and that live in other parts of the
// app: the map viewer, the rating form and the customer's own rating. Each is
// made here, in one place, with the values its opener must give it; the list
// screens only push what comes back. A screen whose scene is not registered
// comes back null (the button then does nothing).
//
// Main thread only.

#include <QString>

namespace ui {
class ViewController;
}

class OrderScreenLinks {
 public:
  OrderScreenLinks() = delete;

  // The map viewer ("Other"/"gloablShowMapVC") titled "地图查看", showing
  // the place at the coordinates read as floats (floatValue) with the
  // address as its pin's title.
  static ui::ViewController* makeShowMapVC(const QString& lat, const QString& lng, const QString& address);

  // The rating form ("Orders"/"makeCommentVC") for one delivered order.
  static ui::ViewController* makeMakeCommentVC(const QString& order_code, const QString& driver_code,
                                               const QString& user_code);

  // The customer's own rating of a finished order, titled "我的评价", made in
  // code (not from a scene), hiding the tab bar when pushed.
  static ui::ViewController* makeOrderCommentVC(const QString& order_code);

  // A coordinate text read as its leading number, as the map screens take
  // it: "30.5abc" -> 30.5; no number, or not a finite one -> 0.
  static float floatValue(const QString& text);

  static QString mapTitle() { return QStringLiteral("地图查看"); }
  static QString ownRatingTitle() { return QStringLiteral("我的评价"); }
};
