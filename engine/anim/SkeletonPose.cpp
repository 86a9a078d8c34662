/*
 * Keeps local and model-space transforms in agreement: Reset loads the bind pose, and each
 * model-space edit is converted to a local one and then propagated by UpdateModel. Code that
 * writes through local() has to call UpdateModel itself before reading model().
 */
#include "engine/anim/SkeletonPose.h"

namespace engine {

void SkeletonPose::Reset(const Skeleton* skeleton) {
  skeleton_ = skeleton;
  local_ = skeleton ? skeleton->BindPose() : std::vector<BoneTransform>{};
  model_.resize(local_.size());
  UpdateModel();
}

void SkeletonPose::UpdateModel(int first) {
  if (!skeleton_) return;
  const auto& bones = skeleton_->bones();
  // Later bones outside the subtree are recomputed too, from parents that are already up to date.
  for (size_t i = static_cast<size_t>(first < 0 ? 0 : first); i < local_.size(); ++i) {
    int p = bones[i].parent;
    if (p < 0) {
      model_[i] = local_[i];
    } else {
      const BoneTransform& pm = model_[static_cast<size_t>(p)];
      model_[i].position = pm.position + pm.rotation * local_[i].position;
      model_[i].rotation = pm.rotation * local_[i].rotation;
    }
  }
}

void SkeletonPose::SetModelRotation(int bone, const glm::quat& rotation) {
  int p = skeleton_->bone(bone).parent;
  glm::quat parentRot = p < 0 ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : model_[static_cast<size_t>(p)].rotation;
  // Model rotation is parent times local, so the parent's inverse recovers the local part.
  local_[static_cast<size_t>(bone)].rotation = glm::normalize(glm::inverse(parentRot) * rotation);
  UpdateModel(bone);
}

void SkeletonPose::RotateModel(int bone, const glm::quat& delta) {
  // Multiplying delta on the left turns the bone about model axes, not its own.
  SetModelRotation(bone, glm::normalize(delta * model_[static_cast<size_t>(bone)].rotation));
}

void SkeletonPose::SetModelPosition(int bone, const glm::vec3& position) {
  int p = skeleton_->bone(bone).parent;
  if (p < 0) {
    local_[static_cast<size_t>(bone)].position = position;
  } else {
    const BoneTransform& pm = model_[static_cast<size_t>(p)];
    local_[static_cast<size_t>(bone)].position = glm::inverse(pm.rotation) * (position - pm.position);
  }
  UpdateModel(bone);
}

}  // namespace engine
