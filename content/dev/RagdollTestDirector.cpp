/*
 * Runs the knock-over as one timed coroutine, launched from Start: wait, activate the puppets,
 * wait, weaken and blast them, wait, then log how they landed. The victims are read after the
 * first wait and looked up again after the later ones, skipping puppets that are gone.
 */
#include "content/dev/RagdollTestDirector.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace content {

namespace {

engine::Routine KnockOver(engine::Ref<RagdollTestDirector> self) {
  co_await engine::Seconds(self->hitAt);
  for (auto& v : self->victims)
    if (engine::RagdollController* p = v.puppet.get()) p->SetMode(engine::RagdollMode::Active);
  co_await engine::Seconds(0.1f);
  for (auto& v : self->victims) {
    engine::RagdollController* p = v.puppet.get();
    if (!p) continue;
    p->pinWeight = 0.2f;
    p->muscleWeight = 0.2f;
    engine::Rigidbody* hit = p->muscleBody(static_cast<int>(engine::RagdollMuscle::Torso));
    engine::Transform* t = p->muscleTransform(static_cast<int>(engine::RagdollMuscle::Torso));
    // The sign of `side` sets the throw: at 1 the blast sits in front of the torso and pushes it
    // back, at -1 it pushes from behind.
    glm::vec3 from = hit->worldCenterOfMass() + t->forward() * v.side;
    hit->AddExplosionForce(self->force, from, 10.0f, 0.0f, engine::ForceMode::Force);
    if (engine::Animator* a = p->animator()) a->CrossFadeInFixedTime("Dying", 0.2f);
  }
  co_await engine::Seconds(4.0f);
  for (auto& v : self->victims)
    if (engine::RagdollController* p = v.puppet.get()) {
      // Torso forward pointing below the horizon means face down.
      glm::vec3 f = p->muscleTransform(static_cast<int>(engine::RagdollMuscle::Torso))->forward();
      engine::Transform* root = p->transform()->parent();
      engine::Log::Info("ragdoll test: " + (root ? root->gameObject()->name : p->gameObject()->name) +
                        (f.y < 0.0f ? " lies prone" : " lies supine"));
    }
}

}  // namespace

void RagdollTestDirector::Start() { StartRoutine(KnockOver(this)); }

}  // namespace content
