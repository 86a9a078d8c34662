#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/HumanBone.h"

namespace engine {

class Skeleton;

// The muscles of a humanoid ragdoll, in their fixed order. Game code reaches muscles by index:
// 0 is the first joint (the pelvis, root of the joint tree) and 7 the upper body that takes hits.
// Bones without a muscle of their own (chest, hands, the head above the neck) ride on the muscle
// below them with their animated local pose.
enum class RagdollMuscle : int {
  Hips = 0,           // pelvis box; no joint, the root
  LeftUpperLeg = 1,   // thigh capsule, hip joint on Hips
  LeftLowerLeg = 2,   // shin capsule, knee on LeftUpperLeg
  LeftFoot = 3,       // foot box, ankle on LeftLowerLeg
  RightUpperLeg = 4,
  RightLowerLeg = 5,
  RightFoot = 6,
  Torso = 7,          // box on the spine bone covering spine and chest; joint on Hips
  Head = 8,           // capsule on the neck bone covering neck and head; joint on Torso
  LeftUpperArm = 9,   // capsule, shoulder on Torso
  LeftLowerArm = 10,  // capsule covering forearm and hand, elbow on LeftUpperArm
  RightUpperArm = 11,
  RightLowerArm = 12,
  Count = 13,
};

enum class MuscleShape { Box, Capsule };

// One muscle as built for a particular skeleton: its bone, shape, mass and joint limits. Shapes and
// limits are in the mount bone's own frame (its origin is the joint).
struct MuscleDef {
  std::string name;
  HumanBone role = HumanBone::Hips;  // the bone the body is mounted on
  int bone = -1;                     // that bone's index in the skeleton
  int parent = -1;                   // parent muscle (-1 for the hips)
  MuscleShape shape = MuscleShape::Box;
  glm::vec3 center{0.0f};            // collider centre
  glm::vec3 size{0.0f};              // box edges
  float radius = 0.0f;               // capsule radius and end-to-end height along `axis`
  float height = 0.0f;
  int axis = 1;
  float mass = 1.0f;
  // Joint angles in degrees the joint allows, relative to the bind pose. The child's rotation
  // relative to its parent reads as Rx(x) * Ry(y) * Rz(z); y is the twist along the bone and stays
  // well inside +-90 so the decomposition never degenerates.
  glm::vec3 limitLow{0.0f};
  glm::vec3 limitHigh{0.0f};
};

// Fits the fixed muscle set to a skeleton from its bind pose: segment lengths from the bones,
// thicknesses scaled by the leg length, masses as fractions of the total.
class RagdollLayout {
 public:
  static constexpr int kMuscleCount = static_cast<int>(RagdollMuscle::Count);

  static std::string_view MuscleName(RagdollMuscle m);
  // False with a reason (e.g. the humanoid bones it lacks) when the skeleton cannot carry the set.
  static bool Resolve(const Skeleton& skeleton, float totalMass, std::vector<MuscleDef>& out, std::string& error);
};

}  // namespace engine
