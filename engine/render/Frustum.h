#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/render/BoundingBox.h"

namespace engine {

// Six planes of a view volume, taken from a clip matrix (GL convention, -w..w on every axis).
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProj);
  // False only when the box lies wholly outside one plane (a few boxes near corners pass).
  bool Intersects(const BoundingBox& b) const;
  bool Contains(const glm::vec3& p) const;

 private:
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine
