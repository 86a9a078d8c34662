#pragma once

namespace engine {

class SceneObject;

// A module that mirrors scene objects elsewhere (physics keeps Bullet's copy of their poses and
// layers) watches them instead of comparing every one of them each frame. It hears of the first
// change to a watched object's world pose (its own write, an ancestor's, a new parent) or layer
// since it last called SceneObject::AcknowledgeChange, so an object moved many times in a frame
// costs one call.
class ObjectWatcher {
 public:
  // Must not change any transform.
  virtual void ObjectChanged(SceneObject* object) = 0;

 protected:
  ~ObjectWatcher() = default;
};

}  // namespace engine
