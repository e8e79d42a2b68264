#pragma once
// Process-wide notification centre. Names are strings; a post is delivered
// synchronously on the main thread to every observer of the name, in
// registration order. A registration belongs to an owner QObject: it ends when
// the owner is destroyed, so a screen that is gone never receives anything.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace base {

struct Notification {
  QString name;
  // The payload, typically std::shared_ptr<SomeResultRecord>; empty for none.
  std::any object;
  // Id of the request this notification answers, 0 when it answers none.
  quint64 requestId = 0;

  // The payload as std::shared_ptr<T>, or nullptr when it holds something else.
  template <class T>
  std::shared_ptr<T> objectAs() const {
    if (auto p = std::any_cast<std::shared_ptr<T>>(&object)) return *p;
    return nullptr;
  }
  bool hasObject() const { return object.has_value(); }
};

class NotificationCenter : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  NotificationCenter();
  ~NotificationCenter() override;

  // Registers `owner` for `name`. Registering the same owner for the same name
  // again keeps one registration (at its first place) with the newer handler.
  void addObserver(QObject* owner, const QString& name, Handler handler);
  void removeObserver(QObject* owner, const QString& name);
  void removeObserver(QObject* owner);

  // Delivers at once when called on the main thread, else queued to it.
  // Observers added during a delivery do not receive that post; observers
  // removed during a delivery are skipped.
  void post(const QString& name, std::any object = {}, quint64 requestId = 0);
  void post(const Notification& notification);

  int observerCount(const QString& name) const;

 private:
  struct Registration {
    QPointer<QObject> owner;
    QObject* ownerKey;
    Handler handler;
    bool removed = false;
  };
  void deliver(const Notification& notification);
  void watchOwner(QObject* owner);
  void forgetOwner(QObject* owner);

  QHash<QString, std::vector<std::shared_ptr<Registration>>> byName_;
  QHash<QObject*, QMetaObject::Connection> watched_;
};

}  // namespace base
