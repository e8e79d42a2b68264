/*
 * Logs the requested feed title and returns null, so the caller gets no screen.
 */
#include "home/PublicFeedScreen.h"

#include "base/Log.h"

ui::ViewController* makeGlobalCommentVC(const QString& title) {
  base::log(QStringLiteral("public rating feed \"%1\": no feed screen in this build").arg(title));
  return nullptr;
}
