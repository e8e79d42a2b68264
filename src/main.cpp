#include "app/AppDelegate.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/ApplicationMain.h"

int main(int argc, char** argv) {
  storyboards::registerAll();
  return ui::applicationMain(argc, argv, [] () -> ui::ApplicationDelegate* { return new AppDelegate; },
                             storyboards::kMain);
}
