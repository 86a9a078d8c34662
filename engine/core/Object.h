#pragma once
#include <memory>

namespace engine {

// Shared liveness cell: every Ref to an object holds it, and it reads null once the object is
// destroyed, so a stale reference ends an operation quietly instead of touching freed memory.
struct ObjectCell {
  class Object* ptr = nullptr;
};

// Base of everything a Ref can point at (scene objects and components).
class Object {
 public:
  Object() : cell_(std::make_shared<ObjectCell>()) { cell_->ptr = this; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { cell_->ptr = nullptr; }

  const std::shared_ptr<ObjectCell>& Cell() const { return cell_; }
  bool IsDestroyed() const { return cell_->ptr == nullptr; }

  friend class Scene;

 protected:
  // Called when destruction takes effect: refs read empty from here on, memory lives to frame end.
  void MarkDestroyed() { cell_->ptr = nullptr; }

 private:
  std::shared_ptr<ObjectCell> cell_;
};

}  // namespace engine
