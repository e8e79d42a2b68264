#include "storyboards/Storyboards.h"

namespace storyboards {

void registerAll() {
  static bool done = false;
  if (done) return;
  done = true;
  registerAccount();
  registerOther();
  registerAddress();
  registerOrdering();
  registerOrders();
  registerRating();
  registerHome();
  registerRewards();
  registerMall();
  registerMy();
  // Last: the tab bar takes each tab's root from the scenes registered above.
  registerMain();
}

}  // namespace storyboards
