#pragma once
// A scripted scroll through the public rating feed for the memory benchmark,
// started by main when ORVANE_FEED_TOUR names a server's base URL: after the
// window's first frame it opens the feed against that server and scrolls it
// to its end a screen at a time, each step waiting until every card on screen
// shows its pictures; at the bottom the feed's own footer asks for the next
// page, until the server has no more (or ORVANE_FEED_TOUR_ROWS rows show).
// Then it prints the process's memory and quits (exit code 1 when a step got
// stuck). Lines on standard output:
//   feed rows <n>
//   feed dirty <kB>    (Private_Dirty of /proc/self/smaps_rollup)
//   feed rss <kB>      (Rss of the same)

namespace ui {
class Window;
}

class FeedTour {
 public:
  // Starts the tour over `window`, before it is first shown.
  static void start(ui::Window* window);
};
