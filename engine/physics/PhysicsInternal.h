#pragma once
// Internal to engine/physics.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

namespace physics_detail {

// Process-wide creation counter: orders colliders, bodies and wheels the same way on every run.
inline uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

// Absolute scale for shape sizes (mirroring is ignored).
glm::vec3 AbsScale(const Transform* t);

}  // namespace physics_detail
}  // namespace engine
