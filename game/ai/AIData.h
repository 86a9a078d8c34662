#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// A waypoint route as the scene stores it: the points of one loop in order (after the last comes
// the first). Spawners hand it to the characters they make; a police spawner uses the points as
// the places its cars may appear.
class AIData : public engine::Component {
 public:
  ~AIData() override;

  std::vector<glm::vec3> points;  // world space
};

}  // namespace game
