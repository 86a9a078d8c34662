/*
 * Collects keys for one humanoid clip and finishes it in Build. Rotation keys and events go
 * straight into the clip, while root positions wait in a list, because their heights may depend on
 * the finished joint angles. With planting on, Build poses the skeleton at each root key's time
 * and moves the hips so that the lowest sole meets the ground.
 */
#include "content/humanoid/ClipBuilder.h"

#include <algorithm>

#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/core/Mathf.h"

namespace content {

ClipBuilder::ClipBuilder(std::string name, float length, bool loop)
    : clip_(std::make_shared<engine::AnimationClip>(std::move(name), length, loop)) {}

// The angles are the bone's whole local rotation, not an offset added to its bind pose.
ClipBuilder& ClipBuilder::Key(float t, engine::HumanBone bone, glm::vec3 d) {
  clip_->AddRotationKey(engine::HumanBoneName(bone), t, engine::Mathf::Euler(d));
  return *this;
}

ClipBuilder& ClipBuilder::Pose(float t, PoseKeys bones) {
  for (const auto& [b, d] : bones) Key(t, b, d);
  return *this;
}

ClipBuilder& ClipBuilder::Root(float t, glm::vec3 p) {
  root_.emplace_back(t, p);
  return *this;
}

// Counts for the whole clip, not from this call on. The lift function is stored and runs in Build,
// so whatever it captures by reference must live until then.
ClipBuilder& ClipBuilder::PlantFeet(std::function<float(float)> lift) {
  plant_ = true;
  lift_ = std::move(lift);
  return *this;
}

std::shared_ptr<engine::AnimationClip> ClipBuilder::Build() {
  for (auto [t, p] : root_) {
    // Replaces the y given to Root. If bent knees leave the lowest sole at 0.1, the hips get -0.1
    // plus the lift. Times without a root key aren't corrected.
    if (plant_) p.y = -LowestSole(*clip_, t) + (lift_ ? lift_(t) : 0.0f);
    clip_->AddRootPositionKey(t, p);
  }
  // A second Build would otherwise add the same root keys again.
  root_.clear();
  return clip_;
}

float ClipBuilder::LowestSole(const engine::AnimationClip& clip, float t) {
  const engine::Skeleton& sk = *HumanoidSkeleton::Get();
  std::vector<engine::BoneTransform> model(static_cast<size_t>(sk.boneCount()));
  // Needs parents listed before their children, since each child reads its parent's finished
  // transform.
  for (int b = 0; b < sk.boneCount(); ++b) {
    const engine::Bone& bone = sk.bone(b);
    const engine::BoneTrack* track = clip.FindTrack(bone.name);
    glm::quat r =
        track && !track->rotation.empty() ? engine::AnimationClip::Sample(track->rotation, t) : bone.bind.rotation;
    if (bone.parent < 0) {
      model[static_cast<size_t>(b)] = {bone.bind.position, r};
    } else {
      const engine::BoneTransform& p = model[static_cast<size_t>(bone.parent)];
      model[static_cast<size_t>(b)] = {p.position + p.rotation * bone.bind.position, p.rotation * r};
    }
  }
  float lowest = 1e9f;
  for (engine::HumanBone f : {engine::HumanBone::LeftFoot, engine::HumanBone::RightFoot}) {
    const engine::BoneTransform& m = model[static_cast<size_t>(sk.humanBone(f))];
    for (glm::vec3 sole : {HumanoidSkeleton::kHeel, HumanoidSkeleton::kToe})
      lowest = std::min(lowest, (m.position + m.rotation * sole).y);
  }
  return lowest;
}

ClipBuilder& ClipBuilder::RootYaw(float t, float d) {
  clip_->AddRootRotationKey(t, engine::Mathf::AngleAxis(d, glm::vec3(0.0f, 1.0f, 0.0f)));
  return *this;
}

ClipBuilder& ClipBuilder::Event(float t, std::string fn, std::string param) {
  clip_->AddEvent(t, std::move(fn), std::move(param));
  return *this;
}

ClipBuilder& ClipBuilder::Sampled(int n, const std::function<void(float, float)>& fn) {
  // n must be above 0. For n = 4 the phases are 0, 0.25, 0.5, 0.75 and 1; including the end lets a
  // loop close on its first pose.
  for (int i = 0; i <= n; ++i) {
    float phase = static_cast<float>(i) / static_cast<float>(n);
    fn(phase, phase * clip_->length);
  }
  return *this;
}

}  // namespace content
