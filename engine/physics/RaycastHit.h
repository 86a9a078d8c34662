#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// What a ray or shape cast found. The refs read empty once their target is destroyed, so a record
// kept across frames (a ground probe) never points at freed memory.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
  int triangleIndex = -1;    // mesh colliders only

  // The collider's own object and transform (not the body's).
  SceneObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace engine
