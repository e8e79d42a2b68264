// Screens are made from their scenes by ids typed by their screen class.

#include <gtest/gtest.h>

#include <memory>

#include "account/AboutVC.h"
#include "account/ChangeCoverVC.h"
#include "account/ChangeNickNameVC.h"
#include "account/ChangePwdVC.h"
#include "account/LoginVC.h"
#include "account/MyInfoVC.h"
#include "account/RegVC.h"
#include "address/AddAddressVC.h"
#include "address/ChangeAddressVC.h"
#include "address/GloablShowMapVC.h"
#include "address/GlobalAddressVC.h"
#include "address/GlobalSearchMapVC.h"
#include "app/MainTabBarVC.h"
#include "home/HomeVC.h"
#include "home/SignVC.h"
#include "mall/GoodsDetailVC.h"
#include "mall/MallVC.h"
#include "mall/WebMallVC.h"
#include "my/MyVC.h"
#include "order/AddOilVC2.h"
#include "order/MyCouponVC.h"
#include "order/OrderCancelVC.h"
#include "order/OrdersVC.h"
#include "rating/MakeCommentVC.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/GlobalCouponVC.h"
#include "rewards/MakeExchangeBeanVC.h"
#include "storyboards/SceneIds.h"
#include "storyboards/Storyboards.h"
#include "ui/views/Button.h"
#include "ui/views/TextField.h"
#include "web/GlobalWebViewVC.h"

namespace {

// registerAll must run before instantiate; the typed id returns a LoginVC directly with no cast,
// and its outlets are filled once view() builds the scene.
TEST(SceneIdsTest, TypedInstantiateMakesTheScreenOfTheScene) {
  storyboards::registerAll();
  std::unique_ptr<LoginVC> login(storyboards::instantiate(storyboards::kLoginVC));
  ASSERT_NE(login, nullptr);
  login->view();  // builds the scene
  EXPECT_NE(login->txtPhone, nullptr);
  EXPECT_NE(login->btnLogin, nullptr);
}

// Each id names a registered scene that makes the id's class: a scene
// registered under another id or making another class gives null here.
TEST(SceneIdsTest, EveryIdMakesItsClass) {
  // Every test registers the scenes itself rather than relying on another test's call.
  storyboards::registerAll();
  using namespace storyboards;
  // Takes any typed id; the unique_ptr deletes each made screen, and only whether it was made is
  // kept.
  const auto made = [](auto id) {
    std::unique_ptr<ui::ViewController> vc(instantiate(id));
    return vc != nullptr;
  };
  // Each result is paired with its identifier so a failure names the scene.
  const struct {
    const char* name;
    bool made;
  } cases[] = {
      {kMainTabBarVC.identifier, made(kMainTabBarVC)},
      {kHomeVC.identifier, made(kHomeVC)},
      {kAddOilVC2.identifier, made(kAddOilVC2)},
      {kSignVC.identifier, made(kSignVC)},
      {kWebMallVC.identifier, made(kWebMallVC)},
      {kMallVC.identifier, made(kMallVC)},
      {kGoodsDetailVC.identifier, made(kGoodsDetailVC)},
      {kOrdersVC.identifier, made(kOrdersVC)},
      {kMakeCommentVC.identifier, made(kMakeCommentVC)},
      {kOrderCancelVC.identifier, made(kOrderCancelVC)},
      {kMyVC.identifier, made(kMyVC)},
      {kMyInfoVC.identifier, made(kMyInfoVC)},
      {kExchangeBeanVC.identifier, made(kExchangeBeanVC)},
      {kMakeExchangeBeanVC.identifier, made(kMakeExchangeBeanVC)},
      {kAboutVC.identifier, made(kAboutVC)},
      {kBeanIntegralDetailVC.identifier, made(kBeanIntegralDetailVC)},
      {kChangeCoverVC.identifier, made(kChangeCoverVC)},
      {kChangePwdVC.identifier, made(kChangePwdVC)},
      {kChangeNickNameVC.identifier, made(kChangeNickNameVC)},
      {kLoginVC.identifier, made(kLoginVC)},
      {kRegVC.identifier, made(kRegVC)},
      {kGlobalWebViewVC.identifier, made(kGlobalWebViewVC)},
      {kGlobalSearchMapVC.identifier, made(kGlobalSearchMapVC)},
      {kGloablShowMapVC.identifier, made(kGloablShowMapVC)},
      {kGlobalAddressVC.identifier, made(kGlobalAddressVC)},
      {kAddAddressVC.identifier, made(kAddAddressVC)},
      {kChangeAddressVC.identifier, made(kChangeAddressVC)},
      {kMyCouponVC.identifier, made(kMyCouponVC)},
      {kGlobalCouponVC.identifier, made(kGlobalCouponVC)},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.made) << c.name;
}

// Null for a known scene asked for under the wrong class, for an unknown scene name, and for an
// unknown storyboard.
TEST(SceneIdsTest, AWrongClassOrAMissingSceneGivesNull) {
  storyboards::registerAll();
  using storyboards::SceneId;
  EXPECT_EQ(storyboards::instantiate(SceneId<RegVC>{storyboards::kOther, "loginVC"}), nullptr);
  EXPECT_EQ(storyboards::instantiate(SceneId<LoginVC>{storyboards::kOther, "noSuchScene"}), nullptr);
  EXPECT_EQ(storyboards::instantiate(SceneId<LoginVC>{"NoSuchStoryboard", "loginVC"}), nullptr);
}

}  // namespace
