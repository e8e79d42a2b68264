/*
 * Builds the module search list from the environment, the executable's folder and the optional
 * build-time folder.
 */
#include "base/ModuleDirectories.h"

#include <QCoreApplication>
#include <QDir>

namespace base {

QStringList moduleDirectories() {
  const QString chosen = qEnvironmentVariable("ORVANE_MODULE_DIR");
  if (!chosen.isEmpty()) return {chosen};
  QStringList dirs{QCoreApplication::applicationDirPath() + QStringLiteral("/modules")};
#ifdef ORVANE_BUILD_MODULE_DIR
  const QString built = QStringLiteral(ORVANE_BUILD_MODULE_DIR);
  // Absolute paths are compared so that the build folder is not listed twice when it is the
  // executable's own "modules" folder.
  if (QDir(built).absolutePath() != QDir(dirs.front()).absolutePath()) dirs << built;
#endif
  return dirs;
}

}  // namespace base
