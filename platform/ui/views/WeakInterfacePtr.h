#pragma once
// A pointer to a delegate or data source interface that is held without
// owning it. When the object behind the interface is a QObject, the pointer
// turns null once that object is destroyed, so a gone delegate is never
// called; other objects must outlive their holder. Main thread only.

#include <QObject>
#include <QPointer>

namespace ui {

template <class T>
class WeakInterfacePtr {
 public:
  WeakInterfacePtr() = default;

  void reset(T* target) {
    ptr_ = target;
    guard_ = dynamic_cast<QObject*>(target);
    isObject_ = guard_ != nullptr;
  }
  WeakInterfacePtr& operator=(T* target) {
    reset(target);
    return *this;
  }
  T* get() const { return isObject_ && !guard_ ? nullptr : ptr_; }

 private:
  T* ptr_ = nullptr;
  QPointer<QObject> guard_;
  bool isObject_ = false;
};

}  // namespace ui
