/*
 * Adds an upright lean on top of the follow step: the tilt from world up becomes a rotation, and
 * the body, shoulder and hand effectors each get a share of the shift it would cause. The shifts
 * are measured from the model's position, so SmoothFollow has to place the model first.
 */
#include "game/character/AnimationThirdPersonIK.h"

#include "engine/anim/FullBodyIK.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/character/ToolsMath.h"

namespace game {

void AnimationThirdPersonIK::StartSetup() {
  AnimationThirdPerson::StartSetup();
  ik = gameObject()->GetComponent<engine::FullBodyIK>();
}

void AnimationThirdPersonIK::AfterFrame() {
  if (!animatePhysics) SmoothFollow();
  engine::FullBodyIK* solver = ik.get();
  if (!solver) return;
  const glm::vec3 up = transform()->up();
  const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
  if (ToolsMath::Angle(up, worldUp) <= 0.01f) return;
  glm::quat q = engine::Mathf::FromToRotation(up, worldUp);
  RotateEffector(solver->body, q, 0.1f);
  RotateEffector(solver->leftShoulder, q, 0.2f);
  RotateEffector(solver->rightShoulder, q, 0.2f);
  RotateEffector(solver->leftHand, q, 0.1f);
  RotateEffector(solver->rightHand, q, 0.1f);
}

void AnimationThirdPersonIK::RotateEffector(engine::IKEffector& effector, const glm::quat& rotation, float mlp) {
  if (!effector.bone) return;
  glm::vec3 d = effector.bone->position() - transform()->position();
  // rotation * d - d is the full shift to upright about the model's origin; mlp takes a tenth or a
  // fifth of it, added to any offset already there.
  effector.positionOffset += (rotation * d - d) * mlp;
}

}  // namespace game
