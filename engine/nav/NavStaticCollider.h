#pragma once

#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A static collider as the physics layer hands it to the bake: a box or a triangle mesh, posed
// in the world, on a layer. The mesh data is borrowed and must outlive the call it is passed to.
struct NavStaticCollider {
  enum class Shape { Box, Mesh };

  Shape shape = Shape::Box;
  int layer = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};                 // applied to mesh vertices before rotation
  glm::vec3 halfExtents{0.5f};           // Box
  std::span<const glm::vec3> vertices;   // Mesh, local space
  std::span<const int> indices;          // Mesh, three per triangle
};

}  // namespace engine
