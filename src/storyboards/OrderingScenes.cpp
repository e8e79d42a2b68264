// The order form and the coupon screens.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerOrdering() {}

}  // namespace storyboards
