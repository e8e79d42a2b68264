/*
 * Keeps one process-wide map from storyboard name to Storyboard, built on first use. Registering
 * any scene creates its storyboard, while named() never creates one. QHash::insert replaces an
 * earlier factory with the same identifier. The last registration marked initial sets the initial
 * scene.
 */
#include "ui/navigation/Storyboard.h"

#include <map>
#include <memory>

namespace ui {

namespace {
std::map<QString, std::unique_ptr<Storyboard>>& registry() {
  static std::map<QString, std::unique_ptr<Storyboard>> r;
  return r;
}
}  // namespace

Storyboard* Storyboard::named(const QString& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second.get();
}

void Storyboard::registerScene(const QString& storyboard, const QString& identifier, Factory factory, bool initial) {
  auto& slot = registry()[storyboard];
  if (!slot) slot = std::make_unique<Storyboard>();
  // A repeated identifier replaces the earlier factory.
  slot->factories_.insert(identifier, std::move(factory));
  if (initial) slot->initial_ = identifier;
}

ViewController* Storyboard::instantiate(const QString& identifier) const {
  auto it = factories_.constFind(identifier);
  // Returns whatever the factory returns, null included.
  return it == factories_.constEnd() ? nullptr : it.value()();
}

ViewController* Storyboard::instantiateInitial() const { return initial_.isEmpty() ? nullptr : instantiate(initial_); }

}  // namespace ui
