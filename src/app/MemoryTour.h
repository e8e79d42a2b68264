#pragma once
// A scripted walk through the app for the memory benchmark, started when the
// environment names it (ORVANE_MEMORY_TOUR=1): after the window's first frame
// it prints the resident memory, shows every tab, opens the login screen and
// prints it again; with ORVANE_MEMORY_TOUR_URL set it then shows that web page
// and prints it a third time; then it quits. Lines on standard output:
//   rss first-frame <kB>
//   rss tabs-login <kB>
//   rss web-page <kB>

namespace ui {
class Window;
}

class MemoryTour {
 public:
  // Starts the tour over `window` when the environment asks for it.
  static void startIfAsked(ui::Window* window);
  // The resident set of this process in kB (VmRSS), 0 when unknown.
  static long residentKb();
};
