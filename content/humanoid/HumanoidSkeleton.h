#pragma once
#include <memory>

#include "engine/anim/AvatarMask.h"
#include "engine/anim/Skeleton.h"

namespace content {

// The skeleton every character of the city shares: seventeen bones named after their humanoid
// roles, bind pose standing upright facing +Z with the arms hanging, feet on y = 0, 1.8 m tall.
// Bind rotations are all identity, so a clip's Euler keys are the joint angles themselves:
// negative pitch swings a limb forward, positive pitch bends a knee or leans the trunk forward.
class HumanoidSkeleton {
 public:
  // The sole under the ankle bone, at the heel and at the toe (the foot's own frame).
  static constexpr glm::vec3 kHeel{0.0f, -0.06f, -0.07f};
  static constexpr glm::vec3 kToe{0.0f, -0.06f, 0.17f};

  static const std::shared_ptr<const engine::Skeleton>& Get();
  // Spine and everything above it: arms, neck and head.
  static const std::shared_ptr<const engine::AvatarMask>& UpperBodyMask();
  // Both arms from the shoulder down.
  static const std::shared_ptr<const engine::AvatarMask>& ArmsMask();
};

}  // namespace content
