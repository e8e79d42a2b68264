// Screens are made from their scenes by typed ids.

#include <gtest/gtest.h>

#include <memory>

#include "account/LoginVC.h"
#include "account/RegVC.h"
#include "ui/views/Button.h"
#include "ui/views/TextField.h"
#include "common/SceneIds.h"
#include "storyboards/Storyboards.h"

namespace {

TEST(SceneIdsTest, TypedInstantiateMakesTheScreenOfTheScene) {
  storyboards::registerAll();
  std::unique_ptr<LoginVC> login(storyboards::instantiate<LoginVC>(storyboards::kOther, storyboards::kLoginVC));
  ASSERT_NE(login, nullptr);
  login->view();  // builds the scene
  EXPECT_NE(login->txtPhone, nullptr);
  EXPECT_NE(login->btnLogin, nullptr);
}

TEST(SceneIdsTest, AWrongClassOrAMissingSceneGivesNull) {
  storyboards::registerAll();
  EXPECT_EQ(storyboards::instantiate<RegVC>(storyboards::kOther, storyboards::kLoginVC), nullptr);
  EXPECT_EQ(storyboards::instantiate<LoginVC>(storyboards::kOther, "noSuchScene"), nullptr);
  EXPECT_EQ(storyboards::instantiate<LoginVC>("NoSuchStoryboard", storyboards::kLoginVC), nullptr);
}

}  // namespace
