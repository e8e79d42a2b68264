// The order list and the cancelled orders.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerOrders() {}

}  // namespace storyboards
