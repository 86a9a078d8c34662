/*
 * Gives each humanoid role a fixed text name, which AvatarMask keeps for lookup by name and for
 * its list of missing bones. The views point to string literals, so they stay valid for the whole
 * run.
 */
#include "engine/anim/HumanBone.h"

namespace engine {

std::string_view HumanBoneName(HumanBone b) {
  switch (b) {
    case HumanBone::Hips:
      return "Hips";
    case HumanBone::Spine:
      return "Spine";
    case HumanBone::Chest:
      return "Chest";
    case HumanBone::Neck:
      return "Neck";
    case HumanBone::Head:
      return "Head";
    case HumanBone::LeftUpperArm:
      return "LeftUpperArm";
    case HumanBone::LeftLowerArm:
      return "LeftLowerArm";
    case HumanBone::LeftHand:
      return "LeftHand";
    case HumanBone::RightUpperArm:
      return "RightUpperArm";
    case HumanBone::RightLowerArm:
      return "RightLowerArm";
    case HumanBone::RightHand:
      return "RightHand";
    case HumanBone::LeftUpperLeg:
      return "LeftUpperLeg";
    case HumanBone::LeftLowerLeg:
      return "LeftLowerLeg";
    case HumanBone::LeftFoot:
      return "LeftFoot";
    case HumanBone::RightUpperLeg:
      return "RightUpperLeg";
    case HumanBone::RightLowerLeg:
      return "RightLowerLeg";
    case HumanBone::RightFoot:
      return "RightFoot";
    // With no default label, compilers that check enum switches can warn when a new role has no
    // case here.
    case HumanBone::Count:
      break;
  }
  return "";
}

}  // namespace engine
