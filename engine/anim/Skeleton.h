#pragma once
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/HumanBone.h"

namespace engine {

// A bone's pose relative to its parent (or to the model for the root).
struct BoneTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Bone {
  std::string name;
  int parent = -1;  // always lower than the bone's own index
  BoneTransform bind;
};

// A bone hierarchy with its bind pose. Bones are stored parents first, so one forward pass turns
// local poses into model space. Immutable once shared between animators.
class Skeleton {
 public:
  // Appends a bone; the parent must already exist (-1 for a root). Returns the new index, or -1
  // (with a logged error) for a duplicate name or a bad parent.
  int AddBone(std::string name, int parent, const BoneTransform& bind);
  int AddBone(std::string name, std::string_view parentName, const BoneTransform& bind);

  int boneCount() const { return static_cast<int>(bones_.size()); }
  const std::vector<Bone>& bones() const { return bones_; }
  const Bone& bone(int i) const { return bones_[static_cast<size_t>(i)]; }
  int FindBone(std::string_view name) const;
  bool IsDescendantOf(int bone, int ancestor) const;

  // Humanoid roles. MapHumanBones maps every role whose default name is a bone here.
  void SetHumanBone(HumanBone role, int bone);
  int humanBone(HumanBone role) const { return human_[static_cast<size_t>(role)]; }
  void MapHumanBones();

  // Bind pose in model space and its inverse, for skinning.
  const std::vector<glm::mat4>& bindModel() const { return bindModel_; }
  const std::vector<glm::mat4>& inverseBindModel() const { return inverseBind_; }
  std::vector<BoneTransform> BindPose() const;

 private:
  void RefreshBind(int i);
  std::vector<Bone> bones_;
  std::vector<glm::mat4> bindModel_;
  std::vector<glm::mat4> inverseBind_;
  std::array<int, static_cast<size_t>(HumanBone::Count)> human_ = MakeUnmapped();
  static std::array<int, static_cast<size_t>(HumanBone::Count)> MakeUnmapped() {
    std::array<int, static_cast<size_t>(HumanBone::Count)> a{};
    a.fill(-1);
    return a;
  }
};

}  // namespace engine
