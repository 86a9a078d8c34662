#pragma once
#include <memory>

#include "content/humanoid/HumanoidLook.h"
#include "engine/anim/SkinnedMesh.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class SkinnedMeshRenderer;
}  // namespace engine

namespace content {

// Marks a humanoid model object, carries its look and skinned mesh, and hands the animator's bone
// matrices to the skinned renderer once the frame's animation is done.
class HumanoidModel : public engine::Component {
 public:
  HumanoidLook look = HumanoidLook::Civilians;
  std::shared_ptr<const engine::SkinnedMesh> mesh;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SkinnedMeshRenderer> skin;

  void LateUpdate() override;
};

}  // namespace content
