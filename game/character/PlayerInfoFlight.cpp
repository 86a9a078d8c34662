// The role's own flight: take-off and landing, and the flight step that replaces the locomotion
// while flying.
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/ToolsMath.h"
#include "game/core/FacadeServices.h"
#include "game/touch/ScrollCircle.h"

namespace game {

using engine::Mathf;

void PlayerInfo::OnFly(std::function<void()> callBalk) {
  StopAttack();
  engine::Animator* a = Anim.get();
  if (a && a->GetBool(AnimatorStates::Flying)) {
    FlyDown();
    return;
  }
  PlayerController* pc = PlayerC.get();
  if (!pc || !pc->onGround()) return;  // no take-off in the air
  if (a) a->SetBool(AnimatorStates::Flying, true);
  pc->SetSmoothPhysics(true);
  if (engine::Collider* c = FlyCollider.get()) c->SetEnabled(true);
  if (engine::SceneObject* e = Effect.get()) e->SetActive(true);
  Fly = true;
  // The flight step sets the whole velocity; gravity comes back with the locomotion on landing.
  if (engine::Rigidbody* body = Rgbody.get()) body->SetUseGravity(false);
  if (FacadeServices* f = Facade()) ChangeSc(f->farSc.get());
  ClosePuppet();
  if (callBalk) callBalk();
}

void PlayerInfo::FlyDown() {
  if (engine::Animator* a = Anim.get()) a->SetBool(AnimatorStates::Flying, false);
  if (engine::Collider* c = FlyCollider.get()) c->SetEnabled(false);
  if (engine::SceneObject* e = Effect.get()) e->SetActive(false);
  Fly = false;
  if (PlayerController* pc = PlayerC.get()) pc->SetSmoothPhysics(false);
  if (FacadeServices* f = Facade()) {
    ChangeSc(f->mainSc.get());
    f->ReleaseFlyButton();
  }
}

void PlayerInfo::FlightStep() {
  const float dt = engine::Time::deltaTime();
  // The stick steers relative to where the camera looks, on the level only.
  const float yaw = cam ? Mathf::EulerAngles(cam->transform()->rotation()).y : 0.0f;
  targetDirection = Mathf::ClampMagnitude(
      Mathf::Euler(0.0f, yaw, 0.0f) * ToolsMath::Normalised(glm::vec3(state.inputValue.x, 0.0f, state.inputValue.y)),
      1.0f);
  engine::Rigidbody* body = Rgbody.get();
  if (!Mathf::VecEqual(targetDirection, glm::vec3(0.0f))) {
    const glm::quat now = body ? body->rotation() : transform()->rotation();
    const glm::quat turned = Mathf::Slerp(now, Mathf::LookRotation(targetDirection, glm::vec3(0.0f, 1.0f, 0.0f)),
                                          lookSpeed * dt);
    transform()->SetRotation(turned);
  }
  if (state.inputValue.y == 0.0f) {
    // Let go: the role slows to a drift but never hangs still.
    if (forwardForce > 0.1f)
      forwardForce -= 2.0f * dt;
    else
      forwardForce = 0.1f;
  } else if (forwardForce < 2.0f) {
    forwardForce += dt;
  }
  const glm::vec3 velocity = (transform()->forward() * forwardForce + glm::vec3(0.0f, 1.0f, 0.0f) * upForce +
                              glm::vec3(0.0f, -1.0f, 0.0f) * downForce) *
                             FlySpeed;
  if (body) body->SetVelocity(velocity);
}

}  // namespace game
