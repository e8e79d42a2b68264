#pragma once
// The application object's services that screens call: opening URLs in other
// programs (web pages, telephone calls). Main thread only.
//
// On this desktop, http and https URLs go to the desktop's browser; other
// schemes (tel:, the settings page) go to a handler registered for the scheme
// and otherwise do nothing but log a line.

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>

namespace ui {

class Application {
 public:
  using UrlHandler = std::function<bool(const QUrl& url)>;

  static Application& shared();

  // Hands `url` on; returns whether something took it.
  bool openURL(const QUrl& url);
  // Whether openURL would hand `url` to something.
  bool canOpenURL(const QUrl& url) const;

  // Opens URLs of `scheme` (lower case, without ':'); an empty handler removes it.
  void setUrlHandler(const QString& scheme, UrlHandler handler);

  // Every openURL goes to `opener` instead (tests); an empty opener restores.
  void setUrlOpenerForTesting(UrlHandler opener) { testOpener_ = std::move(opener); }

 private:
  Application() = default;
  UrlHandler testOpener_;
  QHash<QString, UrlHandler> handlers_;
};

}  // namespace ui
