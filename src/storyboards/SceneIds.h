#pragma once
// Storyboard names and scene identifiers, spelled once. A scene identifier is
// the screen's class name with a lower-case first letter, and is typed by that
// class: `instantiate(kRegVC)` returns a RegVC*, `push(nav, kRegVC, …)` hands
// the configure step a RegVC*. Screens are made and registered through these
// ids, never from a literal.

#include <QString>

#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"

class AboutVC;
class AddAddressVC;
class AddOilVC2;
class BeanIntegralDetailVC;
class ChangeAddressVC;
class ChangeCoverVC;
class ChangeNickNameVC;
class ChangePwdVC;
class ExchangeBeanVC;
class GloablShowMapVC;
class GlobalAddressVC;
class GlobalCouponVC;
class GlobalSearchMapVC;
class GlobalWebViewVC;
class GoodsDetailVC;
class HomeVC;
class LoginVC;
class MainTabBarVC;
class MakeCommentVC;
class MakeExchangeBeanVC;
class MallVC;
class MyCouponVC;
class MyInfoVC;
class MyVC;
class OrderCancelVC;
class OrdersVC;
class RegVC;
class SignVC;
class WebMallVC;

namespace storyboards {

// Storyboards.
inline constexpr const char* kMain = "Main";
inline constexpr const char* kHome = "Home";
inline constexpr const char* kMall = "Mall";
inline constexpr const char* kOrders = "Orders";
inline constexpr const char* kMy = "My";
inline constexpr const char* kOther = "Other";

// A scene of storyboard `storyboard` that makes a screen of class VC.
template <class VC>
struct SceneId {
  const char* storyboard;
  const char* identifier;
};

// "Main"
inline constexpr SceneId<MainTabBarVC> kMainTabBarVC{kMain, "mainTabBarVC"};
// "Home"
inline constexpr SceneId<HomeVC> kHomeVC{kHome, "homeVC"};
inline constexpr SceneId<AddOilVC2> kAddOilVC2{kHome, "addOilVC2"};
inline constexpr SceneId<SignVC> kSignVC{kHome, "signVC"};
// "Mall"
inline constexpr SceneId<WebMallVC> kWebMallVC{kMall, "webMallVC"};
inline constexpr SceneId<MallVC> kMallVC{kMall, "mallVC"};
inline constexpr SceneId<GoodsDetailVC> kGoodsDetailVC{kMall, "goodsDetailVC"};
// "Orders"
inline constexpr SceneId<OrdersVC> kOrdersVC{kOrders, "ordersVC"};
inline constexpr SceneId<MakeCommentVC> kMakeCommentVC{kOrders, "makeCommentVC"};
inline constexpr SceneId<OrderCancelVC> kOrderCancelVC{kOrders, "orderCancelVC"};
// "My"
inline constexpr SceneId<MyVC> kMyVC{kMy, "myVC"};
inline constexpr SceneId<MyInfoVC> kMyInfoVC{kMy, "myInfoVC"};
inline constexpr SceneId<ExchangeBeanVC> kExchangeBeanVC{kMy, "exchangeBeanVC"};
inline constexpr SceneId<MakeExchangeBeanVC> kMakeExchangeBeanVC{kMy, "makeExchangeBeanVC"};
inline constexpr SceneId<AboutVC> kAboutVC{kMy, "aboutVC"};
inline constexpr SceneId<BeanIntegralDetailVC> kBeanIntegralDetailVC{kMy, "beanIntegralDetailVC"};
inline constexpr SceneId<ChangeCoverVC> kChangeCoverVC{kMy, "changeCoverVC"};
inline constexpr SceneId<ChangePwdVC> kChangePwdVC{kMy, "changePwdVC"};
inline constexpr SceneId<ChangeNickNameVC> kChangeNickNameVC{kMy, "changeNickNameVC"};
// "Other"
inline constexpr SceneId<LoginVC> kLoginVC{kOther, "loginVC"};
inline constexpr SceneId<RegVC> kRegVC{kOther, "regVC"};
inline constexpr SceneId<GlobalWebViewVC> kGlobalWebViewVC{kOther, "globalWebViewVC"};
inline constexpr SceneId<GlobalSearchMapVC> kGlobalSearchMapVC{kOther, "globalSearchMapVC"};
inline constexpr SceneId<GloablShowMapVC> kGloablShowMapVC{kOther, "gloablShowMapVC"};
inline constexpr SceneId<GlobalAddressVC> kGlobalAddressVC{kOther, "globalAddressVC"};
inline constexpr SceneId<AddAddressVC> kAddAddressVC{kOther, "addAddressVC"};
inline constexpr SceneId<ChangeAddressVC> kChangeAddressVC{kOther, "changeAddressVC"};
inline constexpr SceneId<MyCouponVC> kMyCouponVC{kOther, "myCouponVC"};
inline constexpr SceneId<GlobalCouponVC> kGlobalCouponVC{kOther, "globalCouponVC"};

// Registers `factory` (which makes a VC) as the scene `id`; `initial` makes it
// its storyboard's initial scene.
template <class VC>
void registerScene(SceneId<VC> id, ui::Storyboard::Factory factory, bool initial = false) {
  ui::Storyboard::registerScene(QString::fromLatin1(id.storyboard), QString::fromLatin1(id.identifier),
                                std::move(factory), initial);
}

// A new screen of class VC (owned by the caller) from its scene, or null when
// the scene is missing or makes another class (a programming error, logged).
template <class VC>
VC* instantiate(SceneId<VC> id) {
  ui::Storyboard* board = ui::Storyboard::named(QString::fromLatin1(id.storyboard));
  ui::ViewController* made = board ? board->instantiate(QString::fromLatin1(id.identifier)) : nullptr;
  auto* typed = dynamic_cast<VC*>(made);
  if (made && !typed) {
    qCritical("scene %s/%s does not make the requested screen class", id.storyboard, id.identifier);
    delete made;
  } else if (!made) {
    qCritical("no scene %s/%s", id.storyboard, id.identifier);
  }
  return typed;
}

// Makes the screen, lets `configure` set what its opener sets (title,
// delegate, values) and pushes it. Returns the pushed screen or null.
template <class VC, class Configure>
VC* push(ui::NavigationController* nav, SceneId<VC> id, Configure configure, bool animated = true) {
  if (!nav) return nullptr;
  VC* vc = instantiate(id);
  if (!vc) return nullptr;
  configure(vc);
  nav->pushViewController(vc, animated);
  return vc;
}

template <class VC>
VC* push(ui::NavigationController* nav, SceneId<VC> id, bool animated = true) {
  return push(nav, id, [](VC*) {}, animated);
}

}  // namespace storyboards
