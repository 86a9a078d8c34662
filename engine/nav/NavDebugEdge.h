#pragma once

#include <glm/vec3.hpp>

namespace engine {

// One polygon edge of the baked mesh, for debug drawing.
struct NavDebugEdge {
  glm::vec3 a{0.0f};
  glm::vec3 b{0.0f};
  bool boundary = false;  // true where nothing walkable lies beyond (walls, ledges)
};

}  // namespace engine
