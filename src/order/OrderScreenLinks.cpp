/*
 * Builds the screens that order cards open elsewhere in the app, and sets the values each one
 * needs. Two of them come from registered scenes and return null when instantiation fails. The
 * own-rating screen is made in code and always returned. The coordinate texts are read by
 * floatValue, which never fails and falls back to 0.
 */
#include "order/OrderScreenLinks.h"

#include <cmath>
#include <cstdlib>

#include "address/GloablShowMapVC.h"
#include "storyboards/SceneIds.h"
#include "rating/MakeCommentVC.h"
#include "rating/OrderCommentVC.h"
#include "ui/navigation/ViewController.h"

ui::ViewController* OrderScreenLinks::makeShowMapVC(const QString& lat, const QString& lng, const QString& address) {
  auto* vc = storyboards::instantiate(storyboards::kGloablShowMapVC);
  // Without a registered scene there is nothing to fill, and callers treat null as "do nothing".
  if (!vc) return nullptr;
  vc->strTitle = mapTitle();
  // Coordinates that cannot be read become 0 instead of failing the screen.
  vc->lat = floatValue(lat);
  vc->lng = floatValue(lng);
  vc->address = address;
  return vc;
}

ui::ViewController* OrderScreenLinks::makeMakeCommentVC(const QString& order_code, const QString& driver_code,
                                                        const QString& user_code) {
  auto* vc = storyboards::instantiate(storyboards::kMakeCommentVC);
  if (!vc) return nullptr;
  vc->order_code = order_code;
  vc->driver_code = driver_code;
  vc->user_code = user_code;
  return vc;
}

ui::ViewController* OrderScreenLinks::makeOrderCommentVC(const QString& order_code) {
  auto* vc = new OrderCommentVC;
  vc->strTitle = ownRatingTitle();
  vc->order_code = order_code;
  vc->setHidesBottomBarWhenPushed(true);
  return vc;
}

float OrderScreenLinks::floatValue(const QString& text) {
  // The leading plain decimal number only ("inf", "nan" and hex forms are no numbers here).
  QByteArray prefix;
  // The scan stops at the first character outside the accepted set. Non-Latin-1 characters become
  // 0 and also stop it. "30.5abc" keeps "30.5".
  for (QChar c : text.trimmed()) {
    const char ch = c.toLatin1();
    if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' || ch == 'E')) break;
    prefix.append(ch);
  }
  // Blank input, or input that starts with a letter, gives 0 without calling strtof.
  if (prefix.isEmpty()) return 0;
  // strtof reads as much of the prefix as forms a number. "1.2.3" reads as 1.2, and "--" converts
  // nothing and gives 0.
  const float value = std::strtof(prefix.constData(), nullptr);
  // Overflow such as "1e99" gives infinity, which is turned into 0 here.
  return std::isfinite(value) ? value : 0;
}
