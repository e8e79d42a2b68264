// Writing a rating.

#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"

namespace storyboards {

void registerRating() {}

}  // namespace storyboards
