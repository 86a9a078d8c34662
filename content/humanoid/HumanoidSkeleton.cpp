/*
 * Builds the shared humanoid skeleton and two animation masks over it, each once on first request
 * and then kept for the whole run. HumanoidMesh places its boxes by the joint heights set here and
 * finds bones by their HumanBone role.
 */
#include "content/humanoid/HumanoidSkeleton.h"

namespace content {

using engine::BoneTransform;
using engine::HumanBone;

namespace {

std::shared_ptr<const engine::Skeleton> Make() {
  auto s = std::make_shared<engine::Skeleton>();
  struct B {
    HumanBone bone;
    int parent;
    glm::vec3 at;
  };
  // Parents first; positions relative to the parent.
  const B bones[] = {
      {HumanBone::Hips, -1, {0.0f, 0.95f, 0.0f}},          {HumanBone::Spine, 0, {0.0f, 0.12f, 0.0f}},
      {HumanBone::Chest, 1, {0.0f, 0.18f, 0.0f}},          {HumanBone::Neck, 2, {0.0f, 0.22f, 0.0f}},
      {HumanBone::Head, 3, {0.0f, 0.08f, 0.0f}},           {HumanBone::LeftUpperArm, 2, {-0.19f, 0.18f, 0.0f}},
      {HumanBone::LeftLowerArm, 5, {0.0f, -0.28f, 0.0f}},  {HumanBone::LeftHand, 6, {0.0f, -0.26f, 0.0f}},
      {HumanBone::RightUpperArm, 2, {0.19f, 0.18f, 0.0f}}, {HumanBone::RightLowerArm, 8, {0.0f, -0.28f, 0.0f}},
      {HumanBone::RightHand, 9, {0.0f, -0.26f, 0.0f}},     {HumanBone::LeftUpperLeg, 0, {-0.1f, -0.05f, 0.0f}},
      {HumanBone::LeftLowerLeg, 11, {0.0f, -0.42f, 0.0f}}, {HumanBone::LeftFoot, 12, {0.0f, -0.42f, 0.0f}},
      {HumanBone::RightUpperLeg, 0, {0.1f, -0.05f, 0.0f}}, {HumanBone::RightLowerLeg, 14, {0.0f, -0.42f, 0.0f}},
      {HumanBone::RightFoot, 15, {0.0f, -0.42f, 0.0f}},
  };
  for (const B& b : bones) {
    BoneTransform t;
    t.position = b.at;
    s->AddBone(std::string(engine::HumanBoneName(b.bone)), b.parent, t);
  }
  // Comes after the loop so that the mapping covers the full set of bones.
  s->MapHumanBones();
  return s;
}

}  // namespace

const std::shared_ptr<const engine::Skeleton>& HumanoidSkeleton::Get() {
  static const std::shared_ptr<const engine::Skeleton> s = Make();
  return s;
}

const std::shared_ptr<const engine::AvatarMask>& HumanoidSkeleton::UpperBodyMask() {
  static const std::shared_ptr<const engine::AvatarMask> m = [] {
    auto mask = std::make_shared<engine::AvatarMask>();
    mask->Add(HumanBone::Spine);
    return mask;
  }();
  return m;
}

const std::shared_ptr<const engine::AvatarMask>& HumanoidSkeleton::ArmsMask() {
  static const std::shared_ptr<const engine::AvatarMask> m = [] {
    auto mask = std::make_shared<engine::AvatarMask>();
    // Names just the top bone of each arm; the forearms and hands depend on Add taking in a bone's
    // children.
    mask->Add(HumanBone::LeftUpperArm).Add(HumanBone::RightUpperArm);
    return mask;
  }();
  return m;
}

}  // namespace content
