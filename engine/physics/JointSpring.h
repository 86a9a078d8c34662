#pragma once

namespace engine {

// Suspension spring: N/m, N s/m, and the rest point as a fraction of travel (0 fully extended,
// 1 fully compressed).
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

}  // namespace engine
