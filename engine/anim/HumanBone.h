#pragma once
#include <string_view>

namespace engine {

// The bones a humanoid skeleton maps by role, so IK, masks and pivots work on any rig that names
// them. Order is parents before children.
enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  Count
};

// The four limb ends an IK goal can hold.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand, Count };

// "Hips", "LeftUpperArm", ...: the default bone names a humanoid rig uses for each role.
std::string_view HumanBoneName(HumanBone b);

}  // namespace engine
