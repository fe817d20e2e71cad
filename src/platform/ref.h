#pragma once
// Handles to objects and components that know when their target is gone.
#include <memory>

namespace rc {

/// A reference held across frames. It turns empty when its target is removed (at the end of
/// the frame that removed it, or by a scene load), so holders check it on use.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.weak()) {}

  /// The target, or nullptr once it is gone.
  T* Get() const {
    // A removed target is gone at the frame's flush point, though the engine may free its
    // memory a few frames later; until it is released, the raw pointer stays valid.
    T* p = ptr_.lock().get();
    return p && !p->released_ ? p : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  const std::weak_ptr<T>& weak() const { return ptr_; }
  void Reset() { ptr_.reset(); }

 private:
  std::weak_ptr<T> ptr_;
};

/// The handle a component that is one of a kind in its level keeps to itself, so that free
/// functions can reach it; it empties when that component goes, with its scene.
template <class T>
Ref<T>& SoleInstance() {
  static Ref<T> current;
  return current;
}

}  // namespace rc
