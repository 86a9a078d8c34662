/*
 * Drives the animator from the locomotion's state and sends root motion the other way.
 * OnAnimatorMove adds up the yaw the clips produce in deltaAngle; the next full OnUpdate takes
 * that out of the model's real change of heading, so the turn parameter shows only turning the
 * animation did not make itself. Clip events and the IK pass go to the role, except footsteps,
 * which pick a random sound here.
 */
#include "game/character/AnimationThirdPerson.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"

namespace game {

using engine::Mathf;

AnimationThirdPerson::AnimationThirdPerson() = default;
AnimationThirdPerson::~AnimationThirdPerson() = default;

void AnimationThirdPerson::StartSetup() {
  AnimationBase::StartSetup();
  if (engine::Transform* parent = transform()->parent()) {
    player = parent->gameObject()->GetComponent<PlayerInfo>();
    characterController = parent->gameObject()->GetComponent<PlayerController>();
  }
  animator = gameObject()->GetComponent<engine::Animator>();
  lastForward = transform()->forward();
  Register();
}

glm::vec3 AnimationThirdPerson::GetPivotPoint() const {
  if (engine::Animator* a = animator.get()) return a->pivotPosition();
  return AnimationBase::GetPivotPoint();
}

bool AnimationThirdPerson::animationGrounded() const {
  engine::Animator* a = animator.get();
  if (!a) return false;
  engine::AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
  // Only these two states of layer 0 count as grounded; without an animator the answer is false,
  // unlike the base, which says true.
  return s.IsName(AnimatorStates::Grounded) || s.IsName(AnimatorStates::Aimed);
}

void AnimationThirdPerson::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  PlayerController* pc = characterController.get();
  engine::Animator* a = animator.get();
  // The turn rate below divides by dt, so a zero step must stop here.
  if (dt == 0.0f || !pc || pc->isCar || !a) return;
  animatePhysics = a->updateMode == engine::AnimatorUpdateMode::AnimatePhysics;
  PlayerController::AnimState& s = pc->animState;

  // lastJump limits this to the first update of a jump, so the leg does not switch in mid-air.
  if (s.jump && !lastJump) {
    // Lead with the leg that is forward in the run cycle.
    float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime + runCycleLegOffset;
    // Only the fraction of the cycle matters: a normalizedTime of 3.4 plus the default offset 0.2
    // is 3.6, phase 0.6, so JumpLeg becomes minus the forward value.
    float phase = Mathf::Clamp01(t - std::floor(t));
    a->SetFloat("JumpLeg", (phase < 0.5f ? 1.0f : -1.0f) * s.moveDirection.z);
  }
  lastJump = s.jump;

  // The old forward seen from the new heading has the opposite sign of the turn: after turning 10
  // degrees right it reads -10, hence the minus below.
  const float angle = GetAngleFromForward(lastForward);
  const float d = deltaAngle;
  deltaAngle = 0.0f;
  lastForward = transform()->forward();

  // A 2 degree turn not made by the clips, over 0.02 s at sensitivity 0.2, gives 2 * 0.002 / 0.02
  // = 0.2.
  const float target = Mathf::Clamp((-angle - d) * (turnSensitivity * 0.01f) / dt, -1.0f, 1.0f);
  const float turn = a->GetFloat(AnimatorStates::Turn);
  // Eases towards the target: at turnSpeed 5 and 0.02 s, a tenth of the gap per update.
  a->SetFloat(AnimatorStates::Turn, turn + (target - turn) * Mathf::Clamp01(turnSpeed * dt));

  a->SetFloat(AnimatorStates::Forward, s.moveDirection.z);
  a->SetFloat(AnimatorStates::StrafeDir, s.moveDirection.x);
  a->SetBool(AnimatorStates::OnGround, s.onGround);
  a->SetBool(AnimatorStates::Strafe, s.isStrafing);
  // On the ground the parameter keeps its last airborne value.
  if (!s.onGround) a->SetFloat(AnimatorStates::Jump, s.yVelocity);
  if (pc->doubleJumpEnabled) a->SetBool("DoubleJump", s.doubleJump);
  // s refers to the controller's own state, so this consumes the request: the animator is told of
  // a double jump once.
  s.doubleJump = false;

  a->speed = s.onGround && s.moveDirection.z > 0.0f ? animSpeedMultiplier : 1.0f;
}

void AnimationThirdPerson::OnAnimatorMove() {
  engine::Animator* a = animator.get();
  if (!a) return;
  glm::vec3 f = a->deltaRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // Added rather than assigned, so several animator moves between two updates all count.
  deltaAngle += std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  if (PlayerController* pc = characterController.get()) pc->Move(a->deltaPosition(), a->deltaRotation());
}

void AnimationThirdPerson::OnAnimatorIK(int /*layer*/) {
  if (PlayerInfo* p = player.get()) p->OnIK();
}

// Footsteps are handled before the role check; the other events need a role, and unknown names are
// ignored.
void AnimationThirdPerson::OnAnimationEvent(const std::string& name, const std::string& /*param*/) {
  if (name == "OnFootSound") {
    OnFootSound();
    return;
  }
  PlayerInfo* p = player.get();
  if (!p) return;
  if (name == "OnAttack")
    p->OnAttack();
  else if (name == "OnRangedWeapon")
    p->OnRangedWeapon();
  else if (name == "Ability")
    p->Ability();
}

void AnimationThirdPerson::OnFootSound() {
  const auto& table = AudioManager::leg_Sound;
  if (table.empty()) return;
  const std::string& pick = table[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(table.size())))];
  ++footSounds;
  PlayerInfo* p = player.get();
  AudioManager* audio = FacadeServices::audioMng.get();
  if (audio && !stepsMade_) {
    // The sound bank makes a clip at its first use: all the steps at the first stride, so the
    // strides after it, picking at random, never make one mid-walk.
    stepsMade_ = true;
    for (const std::string& step : table) audio->LoadSound(step);
  }
  if (p && audio) audio->PlaySelfSound(p->audioLeg.get(), pick);
}

}  // namespace game
