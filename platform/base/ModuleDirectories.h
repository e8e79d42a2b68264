#pragma once
// Where the app's optional modules (shared objects loaded on first use: the
// web engine, the camera, the HTTP transfer engine) are looked for.

#include <QStringList>

namespace base {

// The folders searched, in order: ORVANE_MODULE_DIR alone when it is set;
// otherwise "modules" beside the executable, then the build tree's module
// folder when that is another folder.
QStringList moduleDirectories();

}  // namespace base
