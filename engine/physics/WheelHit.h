#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;

// Where a wheel touches the ground this step.
struct WheelHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forwardDir{0.0f};   // rolling direction on the ground (steer applied)
  glm::vec3 sidewaysDir{0.0f};
  float force = 0.0f;           // suspension (normal) load, N
  float forwardSlip = 0.0f;     // slip ratio: positive when the tyre spins faster than it rolls
  float sidewaysSlip = 0.0f;    // lateral slip: sideways speed over rolling speed
  Ref<Collider> collider;
};

}  // namespace engine
