// The mall and the goods page.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerMall() {}

}  // namespace storyboards
