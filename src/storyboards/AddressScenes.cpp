// The map screens and the common addresses.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerAddress() {}

}  // namespace storyboards
