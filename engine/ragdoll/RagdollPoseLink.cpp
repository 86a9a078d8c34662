/*
 * Hands the animator's pose to the linked controller, or does nothing without one.
 */
#include "engine/ragdoll/RagdollPoseLink.h"

#include "engine/ragdoll/RagdollController.h"

namespace engine {

void RagdollPoseLink::SolveIK(Animator& animator) {
  if (RagdollController* c = controller.get()) c->OnAnimated(animator);
}

}  // namespace engine
