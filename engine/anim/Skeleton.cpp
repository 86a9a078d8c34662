/*
 * Builds a bone hierarchy one bone at a time, keeping the bind matrix and its inverse in step with
 * each addition. A parent has to exist before its child, which keeps the arrays in parents-first
 * order and lets a new bone's matrix come straight from its parent's. Names are unique, so lookups
 * by name have a single answer.
 */
#include "engine/anim/Skeleton.h"

#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"

namespace engine {

int Skeleton::AddBone(std::string name, int parent, const BoneTransform& bind) {
  if (name.empty() || FindBone(name) >= 0) {
    Log::Error("Skeleton: bone name '" + name + "' is empty or already used");
    return -1;
  }
  // Accepting only indices already in use also rules out cycles and a bone that is its own parent.
  if (parent < -1 || parent >= boneCount()) {
    Log::Error("Skeleton: bone '" + name + "' names a parent that does not exist yet");
    return -1;
  }
  Bone b;
  b.name = std::move(name);
  b.parent = parent;
  b.bind = bind;
  b.bind.rotation = glm::normalize(b.bind.rotation);
  bones_.push_back(std::move(b));
  // Both matrix arrays grow before RefreshBind, which writes into them by index.
  bindModel_.emplace_back(1.0f);
  inverseBind_.emplace_back(1.0f);
  RefreshBind(boneCount() - 1);
  return boneCount() - 1;
}

int Skeleton::AddBone(std::string name, std::string_view parentName, const BoneTransform& bind) {
  // No bone has an empty name, so an empty parent name fails here; a root needs the index overload
  // with -1.
  int p = FindBone(parentName);
  if (p < 0) {
    Log::Error("Skeleton: parent '" + std::string(parentName) + "' of bone '" + name + "' does not exist");
    return -1;
  }
  return AddBone(std::move(name), p, bind);
}

int Skeleton::FindBone(std::string_view name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Skeleton::IsDescendantOf(int bone, int ancestor) const {
  // The walk starts at the bone itself, so a bone counts as its own descendant.
  for (int b = bone; b >= 0; b = bones_[static_cast<size_t>(b)].parent)
    if (b == ancestor) return true;
  return false;
}

void Skeleton::SetHumanBone(HumanBone role, int bone) {
  assert(role != HumanBone::Count);
  assert(bone >= -1 && bone < boneCount());
  human_[static_cast<size_t>(role)] = bone;
}

void Skeleton::MapHumanBones() {
  // Overwrites every role, with -1 where the name is absent, so roles set by hand must be set
  // after this.
  for (int r = 0; r < static_cast<int>(HumanBone::Count); ++r)
    human_[static_cast<size_t>(r)] = FindBone(HumanBoneName(static_cast<HumanBone>(r)));
}

std::vector<BoneTransform> Skeleton::BindPose() const {
  std::vector<BoneTransform> out;
  out.reserve(bones_.size());
  for (const Bone& b : bones_) out.push_back(b.bind);
  return out;
}

void Skeleton::RefreshBind(int i) {
  const Bone& b = bones_[static_cast<size_t>(i)];
  glm::mat4 local = glm::translate(glm::mat4(1.0f), b.bind.position) * glm::mat4_cast(b.bind.rotation);
  bindModel_[static_cast<size_t>(i)] = b.parent < 0 ? local : bindModel_[static_cast<size_t>(b.parent)] * local;
  inverseBind_[static_cast<size_t>(i)] = glm::inverse(bindModel_[static_cast<size_t>(i)]);
}

}  // namespace engine
