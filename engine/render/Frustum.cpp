/*
 * Takes the planes of a view volume out of a clip matrix and tests boxes and points against them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Each side of -w <= x <= w becomes a plane that is positive inside.
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : planes_) {
    float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
}

bool Frustum::Intersects(const BoundingBox& b) const {
  for (const auto& p : planes_) {
    glm::vec3 n(p);
    float d = glm::dot(n, b.center) + p.w;
    // How far the box reaches along the normal.
    float r = glm::dot(glm::abs(n), b.extents);
    if (d + r < 0.0f) return false;
  }
  return true;
}

bool Frustum::Contains(const glm::vec3& pt) const {
  for (const auto& p : planes_)
    if (glm::dot(glm::vec3(p), pt) + p.w < 0.0f) return false;
  return true;
}

}  // namespace engine
