/*
 * Has the controller drop all joints before a muscle's body is disabled.
 */
#include "engine/ragdoll/MuscleBody.h"

#include "engine/ragdoll/RagdollController.h"

namespace engine {

void MuscleBody::OnDisable() {
  // Also nulls this body's slot; FixedUpdate rejoins once all are back.
  if (RagdollController* c = owner.get()) c->MuscleLeaving(muscleIndex);
  Rigidbody::OnDisable();
}

}  // namespace engine
