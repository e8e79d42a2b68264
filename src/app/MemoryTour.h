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
// Lines on standard output, the resident set and the private dirty memory at
// each stage:
//   rss first-frame <kB>      dirty first-frame <kB>
//   rss native <kB>           dirty native <kB>
//   rss web-mall <kB>         dirty web-mall <kB>
//   rss web-page <kB>         dirty web-page <kB>

namespace ui {
class Window;
}

class MemoryTour {
 public:
  // Starts the tour over `window`, before it is first shown.
  static void start(ui::Window* window);
  // The resident set of this process in kB (VmRSS), 0 when unknown.
  static long residentKb();
  // The private dirty memory of this process in kB (Private_Dirty of
  // /proc/self/smaps_rollup): the pages it wrote and owns alone, what a phone
  // counts against an app (clean pages of shared libraries and font files are
  // not in it); 0 when unknown.
  static long privateDirtyKb();
  // A field of the smaps_rollup of process `pid` (this process when 0) in kB
  // ("Private_Dirty", "Rss"), 0 when unknown. The feed tour and the memory
  // benchmarks read memory through it, from inside and from outside alike.
  static long smapsRollupKb(const char* field, long long pid = 0);
};
