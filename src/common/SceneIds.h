#pragma once
// Storyboard names and scene identifiers, spelled once. A scene identifier is
// the screen's class name with a lower-case first letter. Screens are made
// with the typed instantiate (or pushed with push), never from a literal id.

#include <QString>

#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"

namespace storyboards {

// Storyboards.
inline constexpr const char* kMain = "Main";
inline constexpr const char* kHome = "Home";
inline constexpr const char* kMall = "Mall";
inline constexpr const char* kOrders = "Orders";
inline constexpr const char* kMy = "My";
inline constexpr const char* kOther = "Other";

// "Home"
inline constexpr const char* kHomeVC = "homeVC";
inline constexpr const char* kAddOilVC2 = "addOilVC2";
inline constexpr const char* kSignVC = "signVC";
// "Mall"
inline constexpr const char* kWebMallVC = "webMallVC";
inline constexpr const char* kMallVC = "mallVC";
inline constexpr const char* kGoodsDetailVC = "goodsDetailVC";
// "Orders"
inline constexpr const char* kOrdersVC = "ordersVC";
inline constexpr const char* kMakeCommentVC = "makeCommentVC";
inline constexpr const char* kOrderCancelVC = "orderCancelVC";
// "My"
inline constexpr const char* kMyVC = "myVC";
inline constexpr const char* kMyInfoVC = "myInfoVC";
inline constexpr const char* kExchangeBeanVC = "exchangeBeanVC";
inline constexpr const char* kMakeExchangeBeanVC = "makeExchangeBeanVC";
inline constexpr const char* kAboutVC = "aboutVC";
inline constexpr const char* kBeanIntegralDetailVC = "beanIntegralDetailVC";
inline constexpr const char* kChangeCoverVC = "changeCoverVC";
inline constexpr const char* kChangePwdVC = "changePwdVC";
inline constexpr const char* kChangeNickNameVC = "changeNickNameVC";
// "Other"
inline constexpr const char* kLoginVC = "loginVC";
inline constexpr const char* kRegVC = "regVC";
inline constexpr const char* kGlobalWebViewVC = "globalWebViewVC";
inline constexpr const char* kGlobalSearchMapVC = "globalSearchMapVC";
inline constexpr const char* kGloablShowMapVC = "gloablShowMapVC";
inline constexpr const char* kGlobalAddressVC = "globalAddressVC";
inline constexpr const char* kAddAddressVC = "addAddressVC";
inline constexpr const char* kChangeAddressVC = "changeAddressVC";
inline constexpr const char* kMyCouponVC = "myCouponVC";
inline constexpr const char* kGlobalCouponVC = "globalCouponVC";

// A new screen of class VC (owned by the caller) from its scene, or null when
// the scene is missing or makes another class (a programming error, logged).
template <class VC>
VC* instantiate(const char* storyboard, const char* identifier) {
  ui::Storyboard* board = ui::Storyboard::named(QString::fromLatin1(storyboard));
  ui::ViewController* made = board ? board->instantiate(QString::fromLatin1(identifier)) : nullptr;
  auto* typed = dynamic_cast<VC*>(made);
  if (made && !typed) {
    qCritical("scene %s/%s does not make the requested screen class", storyboard, identifier);
    delete made;
  } else if (!made) {
    qCritical("no scene %s/%s", storyboard, identifier);
  }
  return typed;
}

// Makes the screen, lets `configure` set what its opener sets (title,
// delegate, values) and pushes it. Returns the pushed screen or null.
template <class VC, class Configure>
VC* push(ui::NavigationController* nav, const char* storyboard, const char* identifier, Configure configure,
         bool animated = true) {
  if (!nav) return nullptr;
  VC* vc = instantiate<VC>(storyboard, identifier);
  if (!vc) return nullptr;
  configure(vc);
  nav->pushViewController(vc, animated);
  return vc;
}

template <class VC>
VC* push(ui::NavigationController* nav, const char* storyboard, const char* identifier, bool animated = true) {
  return push<VC>(nav, storyboard, identifier, [](VC*) {}, animated);
}

}  // namespace storyboards
