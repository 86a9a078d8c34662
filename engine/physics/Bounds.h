#pragma once
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space, as colliders report their extent.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }

  bool Contains(const glm::vec3& p) const;
  // The point of the box nearest to p: p itself when inside.
  glm::vec3 ClosestPoint(const glm::vec3& p) const;
  bool Intersects(const Bounds& o) const;
  void Encapsulate(const glm::vec3& p);
  void Encapsulate(const Bounds& b);
};

}  // namespace engine
