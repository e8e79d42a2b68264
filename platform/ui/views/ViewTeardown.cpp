/*
 * Keeps per-view teardown callbacks in a named direct child of the view and runs them from ~View.
 * Each callback is paired with a QPointer to its context, and a callback whose context was
 * destroyed is skipped.
 */
#include "ui/views/ViewTeardown.h"

#include <QObject>
#include <QPointer>

#include <vector>

#include "ui/views/View.h"

namespace ui {

namespace {
// Holds a view's teardown actions as a child of the view.
class TeardownActions : public QObject {
 public:
  using QObject::QObject;
  struct Entry {
    QPointer<QObject> context;
    std::function<void()> action;
  };
  std::vector<Entry> entries;
};

const char kName[] = "ui.viewTeardownActions";

TeardownActions* actionsOf(View* view) {
  // Looking up by name among direct children only finds this view's own holder and keeps it at one
  // per view.
  return view->findChild<TeardownActions*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
}
}  // namespace

void onViewTeardown(View* view, QObject* context, std::function<void()> action) {
  if (!view || !action) return;
  TeardownActions* actions = actionsOf(view);
  if (!actions) {
    actions = new TeardownActions(view);
    actions->setObjectName(QLatin1String(kName));
  }
  actions->entries.push_back({context, std::move(action)});
}

void runViewTeardown(View* view) {
  TeardownActions* actions = actionsOf(view);
  if (!actions) return;
  // The list is moved out and emptied before anything runs, so each entry runs at most once. An
  // action that registers more actions adds them to the emptied list, not the one being iterated.
  std::vector<TeardownActions::Entry> entries = std::move(actions->entries);
  actions->entries.clear();
  for (const TeardownActions::Entry& e : entries)
    if (e.context) e.action();
}

}  // namespace ui
