// A toast without text shows nothing at all (no empty dark box that would
// also take the screen's touches for a second).

#include <gtest/gtest.h>

#include <memory>

#include "base/Clock.h"
#include "common/MyUtil.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/View.h"

namespace {

TEST(EmptyToastTest, ToastsWithoutTextShowNothing) {
  base::ScopedManualClock clock;
  auto view = std::make_unique<ui::View>();
  view->resize(375, 667);
  view->show();
  for (const QString& text : {QString(), QStringLiteral(""), QStringLiteral("  ")}) {
    MyUtil::showHud(view.get(), text);
    MyUtil::showLongHud(view.get(), text);
  }
  EXPECT_TRUE(ui::ProgressHud::allHUDsForView(view.get()).isEmpty());
  MyUtil::showHud(view.get(), QStringLiteral("网络异常"));
  ASSERT_EQ(ui::ProgressHud::allHUDsForView(view.get()).size(), 1);
  EXPECT_EQ(ui::ProgressHud::allHUDsForView(view.get()).front()->labelText(), QStringLiteral("网络异常"));
}

}  // namespace
