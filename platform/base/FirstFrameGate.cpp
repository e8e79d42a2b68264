#include "base/FirstFrameGate.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace base {

namespace {

struct Held {
  QPointer<QObject> context;
  bool hasContext = false;
  std::function<void()> work;
};

struct Gate {
  bool closed = false;
  std::vector<Held> held;
};

Gate& gate() {
  static Gate instance;
  return instance;
}

}  // namespace

void FirstFrameGate::close() { gate().closed = true; }

bool FirstFrameGate::isClosed() { return gate().closed; }

int FirstFrameGate::held() { return int(gate().held.size()); }

void FirstFrameGate::open() {
  Gate& g = gate();
  g.closed = false;
  // Work run here may hold more work only if something closes the gate
  // again; what it adds then waits for the next open().
  std::vector<Held> due = std::exchange(g.held, {});
  for (Held& item : due) {
    if (item.hasContext && !item.context) continue;
    item.work();
  }
}

void FirstFrameGate::run(QObject* context, std::function<void()> work) {
  if (!work) return;
  Gate& g = gate();
  if (!g.closed) {
    work();
    return;
  }
  g.held.push_back(Held{QPointer<QObject>(context), context != nullptr, std::move(work)});
}

}  // namespace base
