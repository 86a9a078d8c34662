#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/Skeleton.h"

namespace engine {

// A skeleton's pose as local transforms plus the model-space transforms derived from them; the
// IK solvers edit it in model space and the local side follows.
class SkeletonPose {
 public:
  void Reset(const Skeleton* skeleton);  // bind pose
  const Skeleton* skeleton() const { return skeleton_; }
  int boneCount() const { return static_cast<int>(local_.size()); }

  std::vector<BoneTransform>& local() { return local_; }
  const std::vector<BoneTransform>& local() const { return local_; }
  const std::vector<BoneTransform>& model() const { return model_; }
  const BoneTransform& model(int bone) const { return model_[static_cast<size_t>(bone)]; }

  // Model space from local, for every bone from `first` on (parents come first, so that covers
  // every descendant of `first`).
  void UpdateModel(int first = 0);

  // Gives a bone this model-space rotation (its children turn with it).
  void SetModelRotation(int bone, const glm::quat& rotation);
  // Turns a bone by a model-space rotation about its own pivot.
  void RotateModel(int bone, const glm::quat& delta);
  // Moves a root-level bone in model space (its children move with it).
  void SetModelPosition(int bone, const glm::vec3& position);

 private:
  const Skeleton* skeleton_ = nullptr;
  std::vector<BoneTransform> local_;
  std::vector<BoneTransform> model_;
};

}  // namespace engine
