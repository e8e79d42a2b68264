#pragma once
// Weak references to delegates that are not QObjects. A delegate interface
// derives from WeakDelegate; a holder keeps a WeakDelegatePtr, which turns
// null when the delegate is destroyed, so a gone delegate is never called.
// Main thread only.

#include <memory>

namespace ui {

class WeakDelegate {
 public:
  WeakDelegate() : alive_(std::make_shared<char>(0)) {}
  // A copy is a different object with a life of its own.
  WeakDelegate(const WeakDelegate&) : WeakDelegate() {}
  WeakDelegate& operator=(const WeakDelegate&) { return *this; }
  virtual ~WeakDelegate() = default;

  std::weak_ptr<const void> lifetimeToken() const { return alive_; }

 private:
  std::shared_ptr<const void> alive_;
};

template <class T>
class WeakDelegatePtr {
 public:
  WeakDelegatePtr() = default;
  WeakDelegatePtr(T* delegate) { reset(delegate); }  // NOLINT: implicit on purpose

  void reset(T* delegate) {
    ptr_ = delegate;
    token_ = delegate ? static_cast<const WeakDelegate*>(delegate)->lifetimeToken() : std::weak_ptr<const void>();
  }
  T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace ui
