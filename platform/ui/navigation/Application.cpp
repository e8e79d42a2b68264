/*
 * Routes URLs to whatever should open them, in a fixed order: a test opener takes every URL, then
 * a handler registered for the lower-cased scheme, then http and https go to the desktop browser,
 * and anything else is logged and refused. canOpenURL follows the same order, so it predicts
 * openURL.
 */
#include "ui/navigation/Application.h"

#include <QDesktopServices>

#include "base/Log.h"

namespace ui {

namespace {
bool isWebScheme(const QString& scheme) { return scheme == QLatin1String("http") || scheme == QLatin1String("https"); }
}  // namespace

Application& Application::shared() {
  static Application app;
  return app;
}

bool Application::canOpenURL(const QUrl& url) const {
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  // Validity is checked before the test opener here, while openURL hands even an invalid URL to
  // the test opener.
  if (testOpener_) return true;
  const QString scheme = url.scheme().toLower();
  return handlers_.contains(scheme) || isWebScheme(scheme);
}

bool Application::openURL(const QUrl& url) {
  if (testOpener_) return testOpener_(url);
  if (!url.isValid() || url.scheme().isEmpty()) {
    // Neither line prints the address itself: a tel: link carries a phone number.
    base::log(QStringLiteral("openURL: not a URL"));
    return false;
  }
  const QString scheme = url.scheme().toLower();
  // A registered handler wins over the browser, even for http or https.
  if (auto it = handlers_.constFind(scheme); it != handlers_.constEnd()) return (*it)(url);
  if (isWebScheme(scheme)) return QDesktopServices::openUrl(url);
  base::log(QStringLiteral("openURL: nothing on this desktop opens %1: links").arg(scheme));
  return false;
}

void Application::setUrlHandler(const QString& scheme, UrlHandler handler) {
  // The key is lower-cased, so "TEL" and "tel" name the same handler.
  if (handler)
    handlers_.insert(scheme.toLower(), std::move(handler));
  else
    handlers_.remove(scheme.toLower());
}

}  // namespace ui
