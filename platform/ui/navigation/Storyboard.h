#pragma once
// The registry of static scenes: a storyboard name and a scene identifier map
// to a factory that makes the screen with its static layout. Factories are
// registered once at start-up by the app.

#include <QHash>
#include <QString>

#include <functional>

namespace ui {

class ViewController;

class Storyboard {
 public:
  using Factory = std::function<ViewController*()>;

  // The storyboard of that name, or null when none was registered.
  static Storyboard* named(const QString& name);
  static void registerScene(const QString& storyboard, const QString& identifier, Factory factory,
                            bool initial = false);

  // A new screen (owned by the caller), or null when there is no such scene.
  ViewController* instantiate(const QString& identifier) const;
  ViewController* instantiateInitial() const;
  bool hasScene(const QString& identifier) const { return factories_.contains(identifier); }

 private:
  QHash<QString, Factory> factories_;
  QString initial_;
};

}  // namespace ui
