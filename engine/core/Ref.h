#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Weak reference to a scene object or component: empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, fields are assigned from plain pointers all the time
    if (p) cell_ = static_cast<const Object*>(p)->Cell();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const {
    if (!cell_ || !cell_->ptr) return nullptr;
    return static_cast<T*>(static_cast<Object*>(cell_->ptr));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { cell_.reset(); }

 private:
  std::shared_ptr<ObjectCell> cell_;
};

class Transform;

// A transform lives inside its scene object, so a reference to it follows the object's liveness.
template <>
class Ref<Transform> {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(Transform* t);  // NOLINT: implicit like the general form
  Transform* get() const;
  Transform* operator->() const { return get(); }
  Transform& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const Transform* p) const { return get() == p; }
  void reset() { cell_.reset(); }

 private:
  std::shared_ptr<ObjectCell> cell_;  // the owning scene object's
};

}  // namespace engine
