/*
 * Keeps the renderer's previous matrices unless both references resolve, the renderer is active
 * and enabled, and the animator is initialized.
 */
#include "content/humanoid/HumanoidModel.h"

#include "engine/anim/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace content {

void HumanoidModel::LateUpdate() {
  engine::Animator* a = animator.get();
  engine::SkinnedMeshRenderer* r = skin.get();
  if (!a || !r || !r->isActiveAndEnabled() || !a->isInitialized()) return;
  r->boneMatrices = a->boneMatrices();
}

}  // namespace content
