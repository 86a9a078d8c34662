#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavPathStatus {
  Complete,  // the last corner is the end point snapped onto the mesh
  Partial,   // the end is on the mesh but out of reach; the path stops as close as it gets
  Invalid,   // no path: mesh not ready, or an end point is not within the snap extents
};

// A path as the walker follows it: straight segments between corners, start first.
// Reuse one object per walker; its corners keep their capacity between queries.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;

  void Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }
};

}  // namespace engine
