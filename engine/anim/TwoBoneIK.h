#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SkeletonPose;

// Analytic IK for a three-joint limb (shoulder-elbow-hand, hip-knee-foot), in model space.
class TwoBoneIK {
 public:
  struct Goal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };

  // Bends `mid` and turns `upper` so that `end` reaches the goal (a goal out of reach gets the
  // straight limb pointing at it), then turns `end` towards the goal rotation. `bendHint` is the
  // way the middle joint should point when the limb starts out straight (a knee forward, an elbow
  // back); a bent limb keeps the plane it bends in.
  static void Solve(SkeletonPose& pose, int upper, int mid, int end, const Goal& goal, const glm::vec3& bendHint);
};

}  // namespace engine
