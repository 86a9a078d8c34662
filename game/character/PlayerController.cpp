/*
 * Turns animator root motion and player input into rigidbody velocity and rotation, and steers the
 * follow camera. Move banks root motion between frames. OnUpdate, called through the
 * FacadeServices registry, then probes the ground, refreshes gravity, spends the banked motion in
 * MoveFixed, turns the body, and settles friction, gravity and jumps. That order matters:
 * GroundCheck still works with the previous frame's gravity and velocityY, and Jump builds on the
 * velocity MoveFixed left. LateUpdate works on a separate set of fields: yaw and pitch go to the
 * rig's rotation, zoom to its framing distance.
 */
#include "game/character/PlayerController.h"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/AnimationBase.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerInfo.h"
#include "game/character/ToolsMath.h"
#include "game/core/FacadeServices.h"

namespace game {

namespace {

using engine::Mathf;

// lowest() is the most negative float, whereas min() would be the smallest positive one. Passed to
// ClampAngle, this pair leaves yaw unlimited, so only the wrap-around applies.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

bool IsZero(const glm::vec3& v) { return Mathf::VecEqual(v, glm::vec3(0.0f)); }
bool IsZero(const glm::vec2& v) { return Mathf::VecEqual(v, glm::vec2(0.0f)); }

float YawOf(const engine::Transform* t) { return Mathf::EulerAngles(t->rotation()).y; }

// Signed pitch in (-180, 180] from a rotation's Euler x.
float PitchOf(const engine::Transform* t) {
  // Pitch limits such as -30 to 60 need a signed angle: an Euler x of 350 becomes -10, while 20
  // stays 20.
  float x = Mathf::EulerAngles(t->rotation()).x;
  return x > 180.0f ? x - 360.0f : x;
}

}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

float PlayerController::Now() { return static_cast<float>(engine::Time::time()); }

// The animator named by PlayerInfo wins, and the search through children is only the fallback.
// AnimationBase is looked up on the animator's own object, which may not be this one; if it stays
// empty, Jump refuses every jump.
void PlayerController::Awake() {
  player = gameObject()->GetComponent<PlayerInfo>();
  if (PlayerInfo* p = player.get()) Anim = p->Anim;
  if (!Anim) Anim = gameObject()->GetComponentInChildren<engine::Animator>();
  if (engine::Animator* a = Anim.get()) characterAnimation_ = a->gameObject()->GetComponent<AnimationBase>();
}

// The base part goes first because it fetches the body and capsule and records the capsule's
// original size. It returns early on a second call but this part does not, so registered_ is what
// prevents a second AddUpdate here.
void PlayerController::StartSetup() {
  PlayerBase::StartSetup();
  if (FacadeServices* f = FacadeServices::Instance(); f && !registered_) {
    f->AddUpdate(this);
    registered_ = true;
  }
  // Gravity has not been read yet, so this is the zero vector until the first wall run ends.
  wallNormal = -ToolsMath::Normalised(gravity);
  // Starting grounded gives the first GroundCheck the full airborneThreshold as its reach instead
  // of half of it.
  onGround_ = true;
  animState.onGround = true;
}

void PlayerController::OnDestroy() { CloseControll(); }

// Off (in the pool, say) it costs nothing per frame; back on, a living character rejoins (a role
// taken from the pool rejoins through its set-up instead).
void PlayerController::OnEnable() {
  // Before set-up has run there is nothing to rejoin: StartSetup does the first registration
  // itself.
  PlayerInfo* p = player.get();
  if (!setupDone_ || (p && p->DeaDying)) return;
  if (FacadeServices* f = FacadeServices::Instance()) {
    f->AddUpdate(this);
    registered_ = true;
  }
}

void PlayerController::OnDisable() { CloseControll(); }

// The role's set-up registers the controller too, so leave the registry whoever put it there.
void PlayerController::CloseControll() {
  registered_ = false;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
}

// Adds up root motion until OnUpdate spends it, so several calls between two updates are averaged
// into one speed. The elapsed time is summed beside the distance because MoveFixed divides one by
// the other. Each new rotation is multiplied on the right, which applies it in the frame already
// turned by the earlier ones.
void PlayerController::Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) {
  fixedDeltaTime += engine::Time::deltaTime();
  fixedDeltaPosition += deltaPosition;
  fixedDeltaRotation = fixedDeltaRotation * deltaRotation;
}

void PlayerController::OnAnimatorMove() {
  engine::Animator* a = Anim.get();
  // Only an animator on this very object is read here. When it sits on a child, root motion has to
  // arrive through a call to Move from elsewhere.
  if (!a || a->gameObject() != gameObject()) return;
  Move(a->deltaPosition(), a->deltaRotation());
}

// Body interpolation and the animation's smoothFollow are switched together so that the two stay
// in step. OnUpdate calls this each time it runs, so changing the smoothPhysics field directly
// also takes effect.
void PlayerController::SetSmoothPhysics(bool on) {
  smoothPhysics = on;
  if (engine::Rigidbody* b = r.get())
    b->SetInterpolation(on ? engine::RigidbodyInterpolation::Interpolate : engine::RigidbodyInterpolation::None);
  if (AnimationBase* a = characterAnimation_.get()) a->smoothFollow = on;
}

// ---- the frame step ----

void PlayerController::OnUpdate() {
  engine::Rigidbody* body = r.get();
  if (!body) return;
  PlayerInfo* p = player.get();
  if (isCar || (p && (p->DeaDying || p->Fly))) return;
  static const State kNoInput;
  const State& in = p ? p->state : kNoInput;
  const float dt = engine::Time::deltaTime();

  // These values are taken before GroundCheck and the velocity update, so the animator sees the
  // grounded state and vertical speed left by the previous update. yVelocity closes a tenth of its
  // gap at a dt of 0.01, which softens sudden changes on landing.
  animState.onGround = onGround_;
  animState.moveDirection = GetMoveDirection();
  animState.yVelocity = Mathf::LerpUnclamped(animState.yVelocity, velocityY, Mathf::Clamp01(10.0f * dt));
  animState.crouch = in.crouch;

  GroundCheck();

  gravity = GetGravity();
  // The length of the vertical part has no sign, so the dot product supplies it: velocityY is
  // positive when moving against gravity and negative when falling along it. This holds for a
  // gravityTarget in any direction, where world y would not.
  verticalVelocity = ToolsMath::ExtractVertical(body->velocity(), gravity, 1.0f);
  velocityY = glm::length(verticalVelocity);
  if (glm::dot(verticalVelocity, gravity) > 0.0f) velocityY = -velocityY;

  SetSmoothPhysics(smoothPhysics);

  // The banked distance and time are cleared only after MoveFixed, which reads fixedDeltaTime
  // itself as the divisor.
  MoveFixed(fixedDeltaPosition);
  fixedDeltaTime = 0.0f;
  fixedDeltaPosition = glm::vec3(0.0f);

  body->MoveRotation(body->rotation() * fixedDeltaRotation);
  fixedDeltaRotation = Mathf::Identity();

  Rotate();

  // High friction holds an idle character that stands close to the ground, below 0.3 with the
  // default threshold of 0.6. While moving or airborne, zero friction keeps the capsule from
  // dragging on floors and walls.
  const bool noMove = IsZero(in.move);
  if (noMove && groundDistance < airborneThreshold * half)
    HighFriction();
  else
    ZeroFriction();

  // Parked: an idle character on a slope must not slide down it.
  const bool parked =
      onGround_ && noMove && glm::length(body->velocity()) < 0.5f && groundDistance < airborneThreshold * half;
  // With a gravityTarget the engine's own gravity stays off, and the pull towards the target is
  // added as a force below. Leaving both on would pull the body two ways.
  if (gravityTarget) body->SetUseGravity(false);
  if (parked) {
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0.0f));
  } else if (gravityTarget) {
    body->AddForce(gravity, engine::ForceMode::Force);
  } else {
    body->SetUseGravity(true);
  }

  // Landing re-arms the double jump. In the air the button must first be seen released, so holding
  // it after take-off cannot trigger the second jump.
  if (onGround_) {
    animState.jump = Jump();
    doubleJumped = false;
    jumpReleased = false;
  } else {
    if (!in.jump) {
      jumpReleased = true;
    } else if (jumpReleased && !doubleJumped && doubleJumpEnabled) {
      animState.doubleJump = true;
      jumpEndTime = Now() + 0.1f;
      // The velocity is replaced, not added to, so a double jump rises equally fast whether the
      // character was climbing or falling.
      glm::vec3 v = in.move * airSpeed;
      v += transform()->up() * jumpPower * doubleJumpPowerMlp;
      body->SetVelocity(v);
      doubleJumped = true;
    }
  }

  ScaleCapsule(in.crouch ? crouchCapsuleScaleMlp : 1.0f);
}

// Smooths the input into the direction the animator blends by, in the character's own space.
// Directional mode keeps only the input's strength, laid along local forward, since the body
// itself turns towards the input. Strafe mode smooths in world space and converts at the end.
glm::vec3 PlayerController::GetMoveDirection() {
  const float dt = engine::Time::deltaTime();
  PlayerInfo* p = player.get();
  glm::vec3 move = p ? p->state.move : glm::vec3(0.0f);
  glm::vec3 target = moveMode == MoveMode::Directional ? glm::vec3(0.0f, 0.0f, glm::length(move)) : move;
  moveDirection = Mathf::SmoothDamp(moveDirection, target, moveDirectionVelocity, smoothAccelerationTime,
                                    Mathf::Infinity, dt);
  // SmoothDamp slows down as it nears its target; this fixed-rate step closes the remaining gap
  // and lands on it exactly.
  moveDirection = Mathf::MoveTowards(moveDirection, target, linearAccelerationSpeed * dt);
  if (moveMode == MoveMode::Directional) return moveDirection;
  return transform()->InverseTransformDirection(moveDirection);
}

// Decides whether the character stands on something and picks up the motion of a moving platform.
// When the probe misses, its record has no collider and a point one airborneThreshold below, so
// the character counts as airborne.
void PlayerController::GroundCheck() {
  engine::Rigidbody* body = r.get();
  const float dt = engine::Time::deltaTime();
  platformAngularVelocity = glm::vec3(0.0f);
  glm::vec3 t(0.0f);
  hit = GetSpherecastHit();
  glm::vec3 up = transform()->up();
  groundDistance = glm::length(ToolsMath::Project(body->position() - hit.point, up));

  const float now = Now();
  // Just after a jump, or while still rising fast, the character must not snap back to the ground.
  if (now > jumpEndTime && velocityY < jumpPower * 0.5f) {
    const bool wasGrounded = onGround_;
    onGround_ = false;
    // A grounded character keeps contact out to 0.6 by default, but an airborne one must come
    // within 0.3 to land. The gap stops the state from flickering at the edge.
    const float reach = wasGrounded ? airborneThreshold : airborneThreshold * 0.5f;
    if (groundDistance < reach && hit.collider) {
      if (engine::Rigidbody* platform = hit.rigidbody.get()) {
        t = platform->GetPointVelocity(hit.point);
        platformAngularVelocity = ToolsMath::Project(platform->angularVelocity(), up);
      }
      onGround_ = true;
      // The downward pull grows with horizontal speed, so a fast run over a crest stays attached.
      // With the defaults, 5 m/s while grounded gives 4 * 5 * 0.6 = 12, which MoveFixed turns into
      // 0.24 m/s downwards at a dt of 0.02.
      stickyForce =
          groundStickyEffect * glm::length(ToolsMath::ExtractHorizontal(body->velocity(), gravity, 1.0f)) * reach;
    } else {
      stickyForce = 0.0f;
    }
  } else {
    stickyForce = 0.0f;
  }

  // With no platform the target is zero, so its speed fades out instead of stopping dead when the
  // character steps off.
  platformVelocity = Mathf::LerpUnclamped(platformVelocity, t, Mathf::Clamp01(platformFriction * dt));
  if (!onGround_) lastAirTime = now;
}

// Builds the new velocity from two sources: the horizontal part from root motion or air steering,
// the vertical part from what the body already has. Any vertical movement in the animation is
// therefore dropped. WallRun goes first because it may change the body's velocity.
void PlayerController::MoveFixed(const glm::vec3& deltaPosition) {
  engine::Rigidbody* body = r.get();
  const float dt = engine::Time::deltaTime();
  WallRun();
  // Distance over banked time gives a speed: 0.1 m in 0.02 s is 5 m/s. With no root motion banked,
  // the guard avoids a division by zero.
  glm::vec3 v = fixedDeltaTime > 0.0f ? deltaPosition / fixedDeltaTime : glm::vec3(0.0f);
  PlayerInfo* p = player.get();
  glm::vec3 move = p ? p->state.move : glm::vec3(0.0f);
  if (onGround_) {
    v += ToolsMath::ExtractHorizontal(platformVelocity, gravity, 1.0f);
  } else {
    glm::vec3 airTarget = ToolsMath::ExtractHorizontal(move * airSpeed, gravity, 1.0f);
    // Air steering starts from the current velocity and moves a share of airControl * dt towards
    // the input, 4% at a dt of 0.02, so momentum carries through a jump.
    v = Mathf::LerpUnclamped(body->velocity(), airTarget, Mathf::Clamp01(airControl * dt));
  }
  // The sticky pull must be applied before the vertical part is read below, or it would be lost
  // when the velocity is rebuilt.
  if (onGround_ && Now() > jumpEndTime) body->SetVelocity(body->velocity() - transform()->up() * stickyForce * dt);

  glm::vec3 vertical = ToolsMath::ExtractVertical(body->velocity(), gravity, 1.0f);
  glm::vec3 horizontal = ToolsMath::ExtractHorizontal(v, gravity, 1.0f);
  // Only upward speed is capped, so a bump or ramp cannot launch a grounded character while
  // falling stays unrestricted.
  if (onGround_ && glm::dot(vertical, gravity) < 0.0f)
    vertical = Mathf::ClampMagnitude(vertical, maxVerticalVelocityOnGround);
  body->SetVelocity(horizontal + vertical);
}

// A wall run needs a recent jump, enough input and not too fast a fall. Both jumps set jumpEndTime
// to 0.1 s after take-off, so subtracting 0.1 gives back the take-off time: a jump at 10.0 allows
// wall running until 11.0 with the default length.
bool PlayerController::CanWallRun() const {
  const float now = Now();
  PlayerInfo* p = player.get();
  float moveMag = p ? glm::length(p->state.move) : 0.0f;
  if (now < jumpEndTime - 0.1f) return false;
  if (now > jumpEndTime - 0.1f + wallRunMaxLength) return false;
  if (velocityY < wallRunMinVelocityY) return false;
  return moveMag >= wallRunMinMoveMag;
}

void PlayerController::WallRun() {
  engine::Rigidbody* body = r.get();
  const float dt = engine::Time::deltaTime();
  const float now = Now();
  const bool can = CanWallRun();
  // The end time keeps moving forward while the weight fades, so the half-second pause before
  // another run counts from the end of the fade-out.
  if (!can && wallRunWeight > 0.0f) wallRunEndTime = now;
  const float target = can && now >= wallRunEndTime + 0.5f ? 1.0f : 0.0f;
  wallRunWeight = Mathf::MoveTowards(wallRunWeight, target, wallRunWeightSpeed * dt);

  const glm::vec3 gravityUp = -ToolsMath::Normalised(gravity);
  if (wallRunWeight <= 0.0f && lastWallRunWeight > 0.0f) {
    // The run just ended: stand the character upright again.
    glm::vec3 f = ToolsMath::ExtractHorizontal(transform()->forward(), gravity, 1.0f);
    body->MoveRotation(Mathf::LookRotation(f, -gravity));
    // Resetting the normal to straight up makes the next run tilt in gradually rather than start
    // from the last wall's angle.
    wallNormal = gravityUp;
  }
  lastWallRunWeight = wallRunWeight;
  if (wallRunWeight <= 0.0f) return;

  if (onGround_ && velocityY < 0.0f) body->SetVelocity(ToolsMath::ExtractHorizontal(body->velocity(), gravity, 1.0f));

  glm::vec3 f = ToolsMath::ExtractHorizontal(transform()->forward(), gravity, 1.0f);
  engine::RaycastHit wall;
  // If the ray finds no wall, up is the target normal and the tilt eases back to level.
  wall.normal = gravityUp;
  glm::vec3 from = transform()->position();
  if (!onGround_)
    if (engine::CapsuleCollider* c = capsule.get()) from = c->bounds().center;
  engine::RaycastHit found;
  if (engine::Physics::Raycast(from, f, found, 3.0f, wallRunLayers, engine::QueryTriggerInteraction::Ignore))
    wall = found;

  wallNormal = Mathf::LerpUnclamped(wallNormal, wall.normal, Mathf::Clamp01(wallRunRotationSpeed * dt));
  // Limits the lean to wallRunMaxRotationAngle away from up, even against a vertical wall whose
  // normal is 90 degrees off.
  wallNormal = Mathf::RotateTowards(gravityUp, wallNormal, wallRunMaxRotationAngle * Mathf::Deg2Rad, 0.0f);

  glm::vec3 fW = transform()->forward();
  // The copy keeps OrthoNormalise from altering the stored wallNormal, which carries over to the
  // next frame.
  glm::vec3 n = wallNormal;
  ToolsMath::OrthoNormalise(n, fW);
  body->MoveRotation(
      Mathf::Slerp(Mathf::LookRotation(f, -gravity), Mathf::LookRotation(fW, n), wallRunWeight));
}

void PlayerController::Rotate() {
  engine::Rigidbody* body = r.get();
  const float dt = engine::Time::deltaTime();
  if (engine::SceneObject* targetObj = gravityTarget.get()) {
    engine::Transform* target = targetObj->transform();
    // Turns the body by the smallest rotation that points its up axis away from the gravity
    // target, leaving its heading otherwise alone.
    glm::quat q = Mathf::FromToRotation(transform()->up(), transform()->position() - target->position());
    body->MoveRotation(q * body->rotation());
  }
  if (!IsZero(platformAngularVelocity))
    body->MoveRotation(Mathf::Euler(platformAngularVelocity) * body->rotation());

  float angle = GetAngleFromForward(GetForwardDirection());
  PlayerInfo* p = player.get();
  // Without input the turn is damped more the larger the angle: 90 degrees is scaled by 0.51 to
  // about 46, and 180 by 0.01 to 1.8. With input the full angle is used, and at the default
  // turnSpeed a dt of 0.02 covers a tenth of it.
  if (!p || IsZero(p->state.move)) angle *= (1.01f - std::fabs(angle) / 180.0f) * stationaryTurnSpeedMlp;
  body->MoveRotation(Mathf::AngleAxis(angle * dt * turnSpeed, transform()->up()) * body->rotation());
}

glm::vec3 PlayerController::GetForwardDirection() const {
  PlayerInfo* p = player.get();
  glm::vec3 move = p ? p->state.move : glm::vec3(0.0f);
  glm::vec3 lookPos = p ? p->state.lookPos : glm::vec3(0.0f);
  glm::vec3 pos = r ? r->position() : transform()->position();
  if (!IsZero(move)) {
    if (moveMode == MoveMode::Directional) return move;
    if (moveMode == MoveMode::Strafe) return lookPos - pos;
    return glm::vec3(0.0f);
  }
  // An idle character returns its own forward, which makes the angle in Rotate zero, so it holds
  // its heading unless it is told to look with the camera.
  return lookInCameraDirection ? lookPos - pos : transform()->forward();
}

// Returns true only on the frame a jump starts. The animation must also report itself grounded,
// and jumpRepeatDelayTime counts from the last frame in the air, so it acts as a pause after
// landing.
bool PlayerController::Jump() {
  PlayerInfo* p = player.get();
  if (!p || !p->state.jump || p->state.crouch) return false;
  AnimationBase* a = characterAnimation_.get();
  if (!a || !a->animationGrounded()) return false;
  const float now = Now();
  if (now < lastAirTime + jumpRepeatDelayTime) return false;
  engine::Rigidbody* body = r.get();
  onGround_ = false;
  // GroundCheck leaves the grounded state alone until this time, as the probe would still find the
  // floor just after take-off.
  jumpEndTime = now + 0.1f;
  glm::vec3 jumpVelocity = p->state.move * airSpeed + transform()->up() * jumpPower;
  if (smoothJump) {
    // Stops a take-off still in progress, whose remaining thirds would otherwise add to this one.
    StopAllRoutines();
    StartRoutine(JumpSmooth(jumpVelocity - body->velocity()));
  } else {
    body->SetVelocity(jumpVelocity);
  }
  return true;
}

engine::Routine PlayerController::JumpSmooth(glm::vec3 jumpVelocityChange) {
  // A third per physics step, so the take-off does not jolt the solver.
  for (int i = 0; i < 3; ++i) {
    // The body is fetched again on each pass because it may have gone while the routine was
    // waiting. A change of 12 m/s arrives as three pushes of 4.
    if (engine::Rigidbody* body = r.get()) body->AddForce(jumpVelocityChange / 3.0f, engine::ForceMode::VelocityChange);
    co_await engine::PhysicsStep{};
  }
}

// ---- camera ----

float PlayerController::ClampAngle(float lfAngle, float lfMin, float lfMax) {
  if (lfAngle < -360.0f) lfAngle += 360.0f;
  if (lfAngle > 360.0f) lfAngle -= 360.0f;
  return Mathf::Clamp(lfAngle, lfMin, lfMax);
}

void PlayerController::ApplyCameraOrientation(float yaw) {
  FollowCameraRig* rig = VirtualCamera.get();
  if (!rig) return;
  rig->transform()->SetRotation(Mathf::Euler(cameraTargetPitch + CameraAngleOverride, yaw, 0.0f));
}

// Frame is called at once so that the camera also moves to its new place now, without waiting for
// the rig's own after-frame step.
void PlayerController::FaceCamera(float yaw) {
  cameraTargetYaw = ClampAngle(yaw, kLowest, kHighest);
  ApplyCameraOrientation(cameraTargetYaw);
  if (FollowCameraRig* rig = VirtualCamera.get()) rig->Frame();
}

void PlayerController::SwingCamera(float yaw) {
  FollowCameraRig* rig = VirtualCamera.get();
  if (!rig) return;
  glm::quat target = Mathf::Euler(cameraTargetPitch + CameraAngleOverride, yaw, 0.0f);
  rig->transform()->SetRotation(
      Mathf::Lerp(rig->transform()->rotation(), target, cameraTurnSpeed * engine::Time::deltaTime()));
  // Reading the yaw back from the rig means the next look input continues from where the camera
  // really points, not from where the swing was heading.
  cameraTargetYaw = YawOf(rig->transform());
}

// Binds the rig and its framing to this character and looks along the character's heading, keeping
// the pitch the rig already has. A null rig or follow target is accepted, and the camera steps
// then do nothing without a rig.
void PlayerController::SetCamera(FollowCameraRig* vc, CameraFraming* c, float zm, engine::Transform* PlayerCameraRoot) {
  VirtualCamera = vc;
  if (vc) vc->gameObject()->SetActive(true);
  ct = c;
  zoomMin = 2.0f;
  zoomMax = 15.0f;
  zoom = zm;
  if (vc) vc->Follow = PlayerCameraRoot ? PlayerCameraRoot->gameObject() : nullptr;
  cameraTargetYaw = YawOf(transform());
  cameraTargetPitch = vc ? PitchOf(vc->transform()) : 0.0f;
  cameraMoveTarget = gameObject();
  ApplyCameraOrientation(cameraTargetYaw);
}

// Puts back the on-foot limits, zoom and turn speed that ChangeFollowCar replaces. The orientation
// is not touched, so the view carries on from its current angle.
void PlayerController::DefaultFollowtarget(engine::Transform* fllowTarget, engine::Transform* movetransform) {
  if (FollowCameraRig* rig = VirtualCamera.get()) rig->Follow = fllowTarget ? fllowTarget->gameObject() : nullptr;
  cameraMoveTarget = movetransform ? movetransform->gameObject() : nullptr;
  TopClamp = 60.0f;
  BottomClamp = -30.0f;
  LockCameraPosition = false;
  cameraTurnSpeed = 0.5f;
  zoomMax = 15.0f;
  zoom = 5.0f;
  zoomMin = 2.0f;
}

void PlayerController::ChangeFollowCar(engine::Transform* fllowTarget, engine::Transform* movetransform,
                                       float setzoom) {
  cameraTurnSpeed = 1.5f;
  zoomMin = 6.0f;
  zoomMax = 15.0f;
  zoom = setzoom;
  TopClamp = 45.0f;
  BottomClamp = 0.0f;
  if (FollowCameraRig* rig = VirtualCamera.get()) rig->Follow = fllowTarget ? fllowTarget->gameObject() : nullptr;
  cameraMoveTarget = movetransform ? movetransform->gameObject() : nullptr;
  // The yaw jumps straight to the vehicle's heading; only later changes are swung smoothly by
  // CameraRotation.
  cameraTargetYaw = movetransform ? YawOf(movetransform) : cameraTargetYaw;
  cameraTargetPitch = customCarView;
  ApplyCameraOrientation(cameraTargetYaw);
  LockCameraPosition = true;
}

// Both values are written because CameraZoom copies zoom into CameraDistance each LateUpdate and
// would undo a change to the distance alone. That step also clamps it to zoomMin and zoomMax.
void PlayerController::SetCameraZoom(float add) {
  if (CameraFraming* c = ct.get()) c->CameraDistance = add;
  zoom = add;
}

void PlayerController::LateUpdate() {
  CameraRotation();
  CameraZoom();
}

bool PlayerController::VehicleMovingForward() const {
  // Without a vehicle (a camera handed to a car in a test) it looks from the front, as when backing.
  PlayerInfo* p = player.get();
  CarControllerBase* car = p ? p->Cc.get() : nullptr;
  return car && car->carForwording;
}

// Free look applies while the camera is unlocked, a touch is active or stopTouche is set;
// otherwise the camera trails the vehicle. Look input takes effect immediately, while both
// automatic modes go through SwingCamera.
void PlayerController::CameraRotation() {
  FollowCameraRig* rig = VirtualCamera.get();
  if (!rig) return;
  PlayerInfo* p = player.get();
  FacadeServices* f = FacadeServices::Instance();
  const bool touched = f && !f->touches.empty();
  if (stopTouche || touched || !LockCameraPosition) {
    glm::vec2 look = p ? p->state.mouseLook : glm::vec2(0.0f);
    if (!IsZero(look)) {
      // Look input is a per-frame delta already, so it is not scaled by the frame time.
      cameraTargetYaw = ClampAngle(cameraTargetYaw + look.x * deltaTimeMultiplier, kLowest, kHighest);
      cameraTargetPitch = ClampAngle(cameraTargetPitch + look.y * deltaTimeMultiplier, BottomClamp, TopClamp);
      ApplyCameraOrientation(cameraTargetYaw);
      return;
    }
    if ((p && p->mouseDown) || stopTouche) return;
    glm::vec2 stick = p ? p->state.inputValue : glm::vec2(0.0f);
    if (IsZero(stick) || stick.y < -0.5f) return;  // never swing round while walking backwards
    engine::SceneObject* mo = cameraMoveTarget.get();
    if (!mo) return;
    engine::Transform* mt = mo->transform();
    const float rigYaw = YawOf(rig->transform());
    const float targetYaw = YawOf(mt);
    // A 20 degree dead zone keeps small turns from dragging the camera: with the character at 80,
    // a rig at 95 stays put and one at 105 swings.
    if (!(rigYaw > targetYaw + 20.0f) && !(rigYaw < targetYaw - 20.0f)) return;
    cameraTargetYaw2 = ClampAngle(targetYaw, kLowest, kHighest);
    SwingCamera(cameraTargetYaw2);
    return;
  }
  engine::SceneObject* mo = cameraMoveTarget.get();
  if (!mo) return;
  float yaw = YawOf(mo->transform());
  const bool forward = VehicleMovingForward();
  // When the vehicle is not going forward the camera looks the other way: a heading of 270 becomes
  // 450, which ClampAngle brings back to 90.
  if (!forward) yaw += 180.0f;
  cameraTargetYaw = ClampAngle(yaw, kLowest, kHighest);
  cameraTargetPitch = ClampAngle(customCarView, BottomClamp, TopClamp);
  SwingCamera(cameraTargetYaw);
}

void PlayerController::CameraZoom() {
  CameraFraming* c = ct.get();
  if (!c) return;
  // Scrolling up brings the camera closer: an axis value of 0.1 takes 0.5 off the distance at the
  // default smoothScrollDistance.
  zoom = Mathf::Clamp(zoom - engine::Input::GetAxis("Mouse ScrollWheel") * smoothScrollDistance, zoomMin, zoomMax);
  c->CameraDistance = zoom;
}

}  // namespace game
