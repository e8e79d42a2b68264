// The My page.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerMy() {}

}  // namespace storyboards
