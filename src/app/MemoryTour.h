#pragma once
// A scripted walk through the app for the memory benchmark, started by main
// when the environment names it (ORVANE_MEMORY_TOUR=1): after the window's first frame
// it prints the resident memory; it shows every tab but the mall, opens the
// login screen and prints it again (no web page shown). With
// ORVANE_MEMORY_TOUR_SERVER set (a server's base URL) it then closes the login
// screen, takes the demo customer's session against that server, shows the
// web mall until its page has loaded and prints it a third time; with
// ORVANE_MEMORY_TOUR_URL set it then shows that web page and prints it again;
// then it quits. A page counts as loaded when its title is "memory tour".
// Lines on standard output:
//   rss first-frame <kB>
//   rss native <kB>
//   rss web-mall <kB>
//   rss web-page <kB>

namespace ui {
class Window;
}

class MemoryTour {
 public:
  // Starts the tour over `window`, before it is first shown.
  static void start(ui::Window* window);
  // The resident set of this process in kB (VmRSS), 0 when unknown.
  static long residentKb();
};
