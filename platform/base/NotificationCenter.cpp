/*
 * Keeps, for each name, a vector of shared Registration records, plus one destroyed-signal
 * connection for each owner so that its registrations go when it dies. A delivery walks a copied
 * vector. Removal erases the record and also marks it removed, so a copy still being walked skips
 * it. Posts from other threads are queued through invokeMethod on this object.
 */
#include "base/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "base/Dispatch.h"

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never deleted, so the destructor below runs only for centres made elsewhere.
  static NotificationCenter* center = new NotificationCenter;  // lives for the process
  return *center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() {
  for (const auto& c : std::as_const(watched_)) QObject::disconnect(c);
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler) {
  if (!owner || !handler) return;
  auto& list = byName_[name];
  for (auto& reg : list) {
    // ownerKey stays comparable after the QPointer has gone null. A registration whose owner is
    // already null is not reused, and a fresh one is appended.
    if (reg->ownerKey == owner && reg->owner && !reg->removed) {
      reg->handler = std::move(handler);
      return;
    }
  }
  auto reg = std::make_shared<Registration>();
  reg->owner = owner;
  reg->ownerKey = owner;
  reg->handler = std::move(handler);
  list.push_back(std::move(reg));
  // Connects to the owner's destroyed signal only once, however many names it registers for.
  watchOwner(owner);
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return;
  auto& list = it.value();
  for (auto r = list.begin(); r != list.end();) {
    if ((*r)->ownerKey == owner) {
      (*r)->removed = true;
      // Marked before erasing because a delivery in progress holds the same shared record in its
      // snapshot.
      r = list.erase(r);
    } else {
      ++r;
    }
  }
  // An empty vector is dropped so lookups in deliver and observerCount miss at once.
  if (list.empty()) byName_.erase(it);
}

void NotificationCenter::removeObserver(QObject* owner) {
  for (auto it = byName_.begin(); it != byName_.end();) {
    auto& list = it.value();
    for (auto r = list.begin(); r != list.end();) {
      if ((*r)->ownerKey == owner) {
        (*r)->removed = true;
        r = list.erase(r);
      } else {
        ++r;
      }
    }
    it = list.empty() ? byName_.erase(it) : std::next(it);
  }
  // The destroyed connection is kept by the per-name overload and released only here, when the
  // owner has no registrations left.
  forgetOwner(owner);
}

void NotificationCenter::post(const QString& name, std::any object, quint64 requestId) {
  post(Notification{name, std::move(object), requestId});
}

void NotificationCenter::post(const Notification& notification) {
  if (isMainThread()) {
    deliver(notification);
    return;
  }
  // The notification is captured by value because the caller's copy may be gone when the queued
  // call runs.
  QMetaObject::invokeMethod(this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification& notification) {
  auto it = byName_.find(notification.name);
  if (it == byName_.end()) return;
  // A snapshot: handlers may add or remove registrations while we deliver.
  const std::vector<std::shared_ptr<Registration>> snapshot = it.value();
  for (const auto& reg : snapshot) {
    if (reg->removed || !reg->owner) continue;
    // The handler is copied because it may call addObserver for its own name, which replaces
    // reg->handler while it runs.
    Handler handler = reg->handler;  // the handler may replace itself
    handler(notification);
  }
}

int NotificationCenter::observerCount(const QString& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return 0;
  int n = 0;
  for (const auto& reg : it.value())
    if (!reg->removed && reg->owner) ++n;
  return n;
}

void NotificationCenter::watchOwner(QObject* owner) {
  if (watched_.contains(owner)) return;
  watched_.insert(owner, QObject::connect(owner, &QObject::destroyed, this,
                                          [this, owner] { removeObserver(owner); }));
}

void NotificationCenter::forgetOwner(QObject* owner) {
  auto it = watched_.find(owner);
  if (it == watched_.end()) return;
  QObject::disconnect(it.value());
  watched_.erase(it);
}

}  // namespace base
