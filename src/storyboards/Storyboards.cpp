#include "storyboards/Storyboards.h"

namespace storyboards {

void registerAll() {
  static bool done = false;
  if (done) return;
  done = true;
  registerMain();
  registerAccount();
  registerOther();
}

}  // namespace storyboards
