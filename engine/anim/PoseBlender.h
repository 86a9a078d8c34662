#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/Skeleton.h"

namespace engine {

class AnimationClip;

// Weighted sum of clip samples and poses into one local pose. Bones a clip has no keys for take
// the bind pose in its share, so a clip only needs keys for what it moves.
class PoseBlender {
 public:
  // rootBone takes the clips' root-curve lift.
  void Begin(int boneCount, int rootBone);
  // trackBones[i] is the bone of the clip's track i, or -1 when the skeleton lacks it.
  void AddClip(const AnimationClip& clip, const std::vector<int16_t>& trackBones, float clipTime, float weight);
  void AddPose(const std::vector<BoneTransform>& pose, float weight);
  float totalWeight() const { return total_; }
  // out = the blend; with no weight at all, the bind pose.
  void Finish(const std::vector<BoneTransform>& bind, std::vector<BoneTransform>& out) const;

 private:
  void AddRotation(size_t bone, const glm::quat& q, float w);
  std::vector<glm::vec4> rot_;
  std::vector<glm::vec3> pos_;
  std::vector<float> rotW_, posW_;
  std::vector<uint8_t> hasRef_;
  std::vector<glm::quat> ref_;
  float total_ = 0.0f;
  float rootLift_ = 0.0f;
  int rootBone_ = 0;
};

}  // namespace engine
