#pragma once
// Where the home page gets the public rating feed (GlobalCommentVC, built in
// code) from. The feed screen is not part of the app yet: until it is,
// makeGlobalCommentVC() makes nothing and the grid's third item opens nothing.
// When it lands, this one function becomes
//   auto* vc = new GlobalCommentVC; vc->strTitle = title; return vc;

#include <QString>

namespace ui {
class ViewController;
}

// A new public rating feed titled `title` (owned by the caller), or null
// while the app has no feed screen.
ui::ViewController* makeGlobalCommentVC(const QString& title);
