/*
 * Box tests and growth on a centre and half-size; growing goes through min and max corners and
 * rebuilds both. Touching faces count as inside or intersecting.
 */
#include "engine/physics/Bounds.h"

namespace engine {

bool Bounds::Contains(const glm::vec3& p) const {
  glm::vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, min(), max()); }

bool Bounds::Intersects(const Bounds& o) const {
  // Boxes overlap when, on every axis, the centres are no further apart than the summed
  // half-sizes.
  glm::vec3 d = glm::abs(o.center - center);
  glm::vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

void Bounds::Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

}  // namespace engine
