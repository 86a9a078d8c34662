#pragma once

#include <glm/vec3.hpp>

namespace engine {

// Result of a nearest-point, nearest-edge or ray query.
struct NavMeshHit {
  glm::vec3 position{0.0f};  // the point found on the mesh (or on its edge)
  glm::vec3 normal{0.0f};    // edge queries: horizontal unit vector from the edge into the walkable area
  float distance = 0.0f;     // from the query point to position
  bool hit = false;          // false: nothing found, the other fields mean nothing
};

}  // namespace engine
