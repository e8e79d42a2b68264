// The home page and the daily sign-in.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerHome() {}

}  // namespace storyboards
