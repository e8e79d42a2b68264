// Gold beans and points.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerRewards() {}

}  // namespace storyboards
