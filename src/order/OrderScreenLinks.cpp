#include "order/OrderScreenLinks.h"

#include <cmath>
#include <cstdlib>

#include "common/SceneIds.h"
#include "ui/navigation/ViewController.h"

ui::ViewController* OrderScreenLinks::makeShowMapVC(const QString& lat, const QString& lng, const QString& address) {
  ui::ViewController* vc = storyboards::instantiate<ui::ViewController>(storyboards::kOther, storyboards::kGloablShowMapVC);
  if (!vc) return nullptr;
  // The viewer's own place fields (lat, lng, address) are set here from
  // floatValue(lat), floatValue(lng) and `address` once its class is in the app.
  Q_UNUSED(lat);
  Q_UNUSED(lng);
  Q_UNUSED(address);
  vc->setTitle(mapTitle());
  return vc;
}

ui::ViewController* OrderScreenLinks::makeMakeCommentVC(const QString& order_code, const QString& driver_code,
                                                        const QString& user_code) {
  ui::ViewController* vc =
      storyboards::instantiate<ui::ViewController>(storyboards::kOrders, storyboards::kMakeCommentVC);
  if (!vc) return nullptr;
  // The form's order_code, driver_code and user_code are set here once its
  // class is in the app.
  Q_UNUSED(order_code);
  Q_UNUSED(driver_code);
  Q_UNUSED(user_code);
  return vc;
}

ui::ViewController* OrderScreenLinks::makeOrderCommentVC(const QString& order_code) {
  // Made in code (new OrderCommentVC, strTitle = ownRatingTitle(), order_code,
  // tab bar hidden when pushed) once that screen is in the app.
  Q_UNUSED(order_code);
  return nullptr;
}

float OrderScreenLinks::floatValue(const QString& text) {
  // The leading plain decimal number only ("inf", "nan" and hex forms are no numbers here).
  QByteArray prefix;
  for (QChar c : text.trimmed()) {
    const char ch = c.toLatin1();
    if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' || ch == 'E')) break;
    prefix.append(ch);
  }
  if (prefix.isEmpty()) return 0;
  const float value = std::strtof(prefix.constData(), nullptr);
  return std::isfinite(value) ? value : 0;
}
