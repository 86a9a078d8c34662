/*
 * Attaches the solver to its object's animator on enable; disabling goes through the stored
 * reference instead.
 */
#include "engine/anim/IKSolver.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"

namespace engine {

void IKSolver::OnEnable() {
  if (Animator* a = gameObject()->GetComponent<Animator>()) a->AttachSolver(this);
}

void IKSolver::OnDisable() {
  if (Animator* a = animator_.get()) a->DetachSolver(this);
}

}  // namespace engine
