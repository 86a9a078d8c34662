/*
 * Runs one vehicle from parked to wreck: seating a role, driving by wheels or flight, firing its
 * guns, taking damage and returning to the pool. Getting in registers the car for OnUpdate, which
 * drives nothing until upCar and playerInfo are both set; RoleDown undoes this and frees the seat.
 * A driven frame reads the input, applies drive and steering for a player or computer driver, and
 * lets Stopping override the drive with the brakes. VerdictDead empties the car, sets off the
 * blast through DeadCar and returns the car through ReturnAfter. Init resets the state, so a
 * pooled car needs it before reuse.
 */
#include "game/vehicles/CarController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/AimIK.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CarCollider.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/RoleAIBase.h"
#include "game/combat/Weapon.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"
#include "game/touch/ScrollCircle.h"
#include "game/vehicles/DoorWalk.h"

namespace game {

namespace {

using engine::Mathf;
using DS = AnimatorStates::DownCarState;

// v approaches x by the fraction f (clamped to 0…1).
float Approach(float v, float x, float f) { return v + (x - v) * Mathf::Clamp01(f); }

bool Active(const engine::SceneObject* o) { return o && o->activeInHierarchy(); }

constexpr const char* kExplosionSound = "effect/bobmCar";

}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

FacadeServices* CarController::Facade() {
  if (!facade) facade = FacadeServices::Instance();
  return facade.get();
}

// Seating, movement and pooling work on this transform, which need not be the component's own.
engine::Transform* CarController::Root() const {
  engine::SceneObject* r = PlayerCameraRoot.get();
  return r ? r->transform() : transform();
}

bool CarController::Driven() const { return upCar && playerInfo; }

bool CarController::MainDriver() const {
  PlayerInfo* p = playerInfo.get();
  return p && p->mainRole;
}

// Loads the clip on first use; a clip already on the source is kept, whatever `sound` says.
void CarController::PlayLoaded(engine::AudioSource* source, const std::string& sound) {
  if (!source) return;
  if (!source->clip && !sound.empty() && FacadeServices::audioMng) source->clip = FacadeServices::audioMng->LoadSound(sound);
  source->Play();
}

// OnUpdate is reached through this registration, so a way of getting in must register and getting
// out must unregister.
void CarController::Register() {
  if (FacadeServices* f = Facade()) f->AddUpdate(this);
}

void CarController::Unregister() {
  if (FacadeServices* f = Facade()) f->RemoveUpdate(this);
}

void CarController::Start() {
  if (!initDone_) Init();
}

void CarController::OnDisable() {
  // Back in the pool: out of the registry and forgetting the last loan's driver and calls.
  Unregister();
}

// ---- set-up ----

void CarController::Init() {
  initDone_ = true;
  // A computer driver's look ahead fills this every frame; room for a crowded street up front.
  cel.reserve(32);
  // No gear yet; CarColliderAct turns this into hit sound 3.
  nowLeave = -1;
  carDaed = false;
  Facade();
  engine::Rigidbody* body = rig.get();
  // The body wants its centre of mass in its own space, so the marker's world position is
  // converted.
  if (engine::SceneObject* c = centerMass.get(); c && body)
    body->SetCenterOfMass(body->transform()->InverseTransformPoint(c->transform()->position()));
  for (const auto& a : otherAnim)
    if (engine::AnimationPlayer* p = a.get()) {
      p->Stop();
      p->SetEnabled(false);
    }
  upCar = atInCar = brake = gas = false;
  stopCar = true;
  // Parked with the handbrake on: nobody's step releases it until a driver sits in.
  StopCar();
  if (engine::SceneObject* c = carCollider.get()) {
    // The body box's own size: a car parked at an angle is as long as one parked straight.
    if (auto* box = c->GetComponent<engine::BoxCollider>()) {
      const glm::vec3 size = box->size() * c->transform()->lossyScale();
      // Half the length but the full width: a box 2 wide and 4 long gives testDistance 2 and
      // carWide 2. RectAttackJudge measures from these.
      testDistance = size.z * 0.5f;
      carWide = size.x;
    } else if (auto* col = c->GetComponent<engine::Collider>()) {
      // World bounds are the fallback, and they grow when the car stands at an angle.
      const glm::vec3 size = col->bounds().size();
      testDistance = size.z * 0.5f;
      carWide = size.x;
    }
  }
  hp = maxHp;
  FacadeServices* f = facade.get();
  // The smoke is borrowed from the pool once and stays attached to the car; a later Init just
  // hides it.
  if (!smokeSys && f) {
    if (engine::SceneObject* smoke = f->GetGameObject(ResoucePool::Smoke)) {
      smokeSys = smoke->GetComponentInChildren<engine::ParticleSystem>(true);
      if (engine::ParticleSystem* ps = smokeSys.get()) ps->rateOverTime = 2.0f;
      smoke->SetActive(false);
      engine::SceneObject* at = effectPos ? effectPos.get() : gameObject();
      smoke->transform()->SetParent(at->transform(), false);
      smoke->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), Mathf::Identity());
    }
  } else if (engine::ParticleSystem* ps = smokeSys.get()) {
    ps->gameObject()->SetActive(false);
  }
  if (engine::AudioSource* a = audioSource.get()) a->outputAudioMixerGroup = AudioManager::FirstGroup("music");
  if (engine::AudioSource* a = leaveSound.get()) a->outputAudioMixerGroup = AudioManager::FirstGroup("sound");
  brakeSound = AudioManager::SetRoleSound(gameObject());
  if (engine::AudioSource* b = brakeSound.get()) b->outputAudioMixerGroup = AudioManager::FirstGroup("sound");
  hitSound = AudioManager::SetRoleSound(gameObject());
  if (engine::AudioSource* a = audioSource.get()) a->Stop();
  weapons.clear();
  for (Weapon* w : gameObject()->GetComponentsInChildren<Weapon>()) weapons.push_back(w);
  nowWeapons.clear();
  aoutAttack = false;
  // Starts as if a hit had just been dealt, so contacts are ignored until the one-second tick in
  // OnUpdate clears it.
  hasCollided = true;
  hitTime = 0.0f;
  forwardForce = upForce = downForce = 0.0f;
  // The holds are seconds left, which DesktopControls counts down.
  gasHold = brakeHold = climbHold = descendHold = planeFireHold = rocketHold = 0.0f;
  climbing_ = descending_ = stopHeld_ = false;
  aiBrake = false;
  byPlayer_ = false;
  // A car back from the pool must not run the last loan's delivery or dismount calls.
  policeAct = nullptr;
  callback = nullptr;
  callBackButton = nullptr;
  playerInfo.reset();
  forceRole.reset();
}

// ---- the gear table ----

int CarController::GearFor(float s) {
  // Speed is in km/h. The first limit is exclusive and the rest inclusive: 10 is gear 1, 20 still
  // gear 1, 45 gear 2 and 70 gear 3.
  if (s < 10.0f) return 0;
  if (s <= 20.0f) return 1;
  if (s <= 45.0f) return 2;
  if (s <= 70.0f) return 3;
  return 4;
}

// `k` is the acceleration skill and does not count in the lowest gear. With base 1000, speed 30
// and k 1.2 the result is 1000 x 1.2 x 1.2 = 1440, and at speed 5 it is 1000.
float CarController::TorqueFor(float base, float s, float k) {
  switch (GearFor(s)) {
    case 0: return base;
    case 1: return base * 1.1f * k;
    case 2: return base * 1.2f * k;
    case 3: return base * 1.3f * k;
    default: return base * 1.4f * k;
  }
}

// ---- frame step ----

void CarController::OnUpdate() {
  engine::SceneObject* rootObj = PlayerCameraRoot ? PlayerCameraRoot.get() : gameObject();
  if (!Active(rootObj)) {
    Unregister();
    return;
  }
  // UpCar registers while the role is still walking to the door, so an empty seat here is normal.
  if (!Driven()) return;
  PlayerInfo* driver = playerInfo.get();
  const float dt = engine::Time::deltaTime();
  engine::Rigidbody* body = rig.get();
  const glm::vec3 vel = body ? body->velocity() : glm::vec3(0.0f);

  // 3. Once a second.
  hitTime += dt;
  // This tick allows one counted collision a second and samples the signed forward speed.
  if (hitTime > 1.0f) {
    hitTime = 0.0f;
    velocityDir = glm::dot(vel, Root()->forward());
    hasCollided = false;
    if (driver->DeaDying) {
      for (size_t i = 0; i < wheelColliders.size(); ++i)
        if (engine::WheelCollider* w = wheelColliders[i].get()) {
          w->brakeTorque = brakeTorque;
          if (i < 2) w->motorTorque = 0.0f;
        }
      // Clearing upCar makes the following frames stop at the Driven test.
      upCar = false;
      atInCar = false;
    }
  }
  // 4.
  carNowSpeed = glm::length(vel) * 3.6f;
  // A slow roll back, down to -3 m/s, still counts as going forward.
  carForwording = velocityDir > -3.0f;
  const float s = carNowSpeed;

  // Before the drive step, which reads stopHeld_ and the climb and descend ramps set here.
  if (driver->mainRole) DesktopControls(dt);

  if (CarType == 2) {
    Plane();
  } else {
    // 6.
    const float k = driver->mainRole && facade
                        ? 1.0f + AnimatorStates::addSp * static_cast<float>(facade->userData.carAddSpeed_Sp)
                        : 1.0f;
    const int gear = GearFor(s);
    // Uses nowSpeed from the frame before, as the new torque is worked out after it.
    AddSpeedSound(gear);
    // carSpeed is the base torque and nowSpeed the torque for this gear; neither is a velocity.
    nowSpeed = TorqueFor(carSpeed, s, k);
    if (driver->mainRole)
      PlayerDrive(dt, s);
    else if (driver->AIOff)
      ComputerDrive(dt, s);
    WheelsStep();
  }
  // After the drive step, so that its zero motor torque overrides what that step has just set.
  Stopping(s);
  // 11.
  if (aoutAttack) {
    attackTime += dt;
    if (attackTime > attackSpeed) {
      EnterAttack();
      attackTime = 0.0f;
    }
  }
}

// The desktop's keys and the console's holds, for the main role: W or up throttles, S or down
// brakes (and reverses once stopped), as the HUD's gas and brake buttons do. In an aircraft the
// console's holds climb, descend and fire; its keys press the HUD's aircraft buttons.
void CarController::DesktopControls(float dt) {
  using engine::Input;
  using engine::KeyCode;
  gasHold = std::max(0.0f, gasHold - dt);
  brakeHold = std::max(0.0f, brakeHold - dt);
  climbHold = std::max(0.0f, climbHold - dt);
  descendHold = std::max(0.0f, descendHold - dt);
  const bool brakeNow = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) || brakeHold > 0.0f;
  // stopCar changes on the press and the release, not in between. Stopping clears it once the car
  // is at 1 km/h or less, and with the key still held PlayerDrive can then reverse; setting it
  // each frame would brake the car again as soon as it moved.
  if (brakeNow && !stopHeld_) stopCar = true;  // the press, as the brake button's
  if (!brakeNow && stopHeld_) stopCar = false;  // the release
  stopHeld_ = brakeNow;
  if (CarType != 2) return;

  // The climb and descend buttons' ramps while a key or the console holds them; once let go the
  // ramp runs down to rest and then leaves the fields to the HUD's buttons.
  const bool up = climbHold > 0.0f;
  const bool down = descendHold > 0.0f;
  // At a height of 100 or more the climb fades to 0.05 even while held. A released ramp falls by 2
  // a second, from 3 to 0.05 in about 1.5 seconds.
  if (up) {
    climbing_ = true;
    if (Root()->position().y < 100.0f)
      upForce = std::min(upForce + dt, 3.0f);
    else
      upForce = std::max(upForce - 2.0f * dt, 0.05f);
  } else if (climbing_) {
    upForce = std::max(upForce - 2.0f * dt, 0.05f);
    if (upForce <= 0.05f) climbing_ = false;
  }
  if (down) {
    descending_ = true;
    downForce = std::min(downForce + dt, 3.0f);
  } else if (descending_) {
    downForce = std::max(downForce - 2.0f * dt, 0.0f);
    if (downForce <= 0.0f) descending_ = false;
  }
  if (rocketHold > 0.0f) {
    rocketHold = std::max(0.0f, rocketHold - dt);
    rocketTime_ += dt;
    // One rocket per full second of hold, the first after a second: a hold of 2.5 seconds fires
    // two.
    if (rocketTime_ >= 1.0f && rocketHold > 0.0f) {
      rocketTime_ = 0.0f;
      OnReadyAttack(AnimatorStates::WeaponType::飞机火箭弹, false);
    }
  } else {
    rocketTime_ = 0.0f;
  }
  if (planeFireHold > 0.0f) {
    planeFireHold -= dt;
    if (planeFireHold <= 0.0f) {
      planeFireHold = 0.0f;
      OnStopAttack();
    }
  }
}

// Positive torque drives forward, negative in reverse. With two wheels just wheel 0 is driven;
// from three on wheel 1 is driven too. addSpeedTime grows with the time on the throttle and sets
// the engine's loudness in AddSpeedSound.
void CarController::DriveWheels(float torque) {
  addSpeedTime = std::min(addSpeedTime + engine::Time::deltaTime(), 1.0f);
  if (!wheelColliders.empty())
    if (engine::WheelCollider* w = wheelColliders[0].get()) w->motorTorque = torque;
  if (wheelColliders.size() >= 3)
    if (engine::WheelCollider* w = wheelColliders[1].get()) w->motorTorque = torque;
}

void CarController::Coast() {
  // Half-way, so the engine sounds quieter when rolling than after a second of throttle.
  addSpeedTime = 0.5f;
  for (size_t i = 0; i < wheelColliders.size() && i < 2; ++i)
    if (engine::WheelCollider* w = wheelColliders[i].get()) w->motorTorque = 0.0f;
}

void CarController::SteerWheels(float angle) {
  if (!wheelColliders.empty())
    if (engine::WheelCollider* w = wheelColliders[0].get()) w->steerAngle = angle;
  if (wheelColliders.size() >= 3)
    if (engine::WheelCollider* w = wheelColliders[1].get()) w->steerAngle = angle;
}

void CarController::PlayerDrive(float dt, float s) {
  PlayerInfo* driver = playerInfo.get();
  const bool gasOn = gas || gasHold > 0.0f || engine::Input::GetKey(engine::KeyCode::W) ||
                     engine::Input::GetKey(engine::KeyCode::UpArrow);
  const bool brakeOn = brake || stopHeld_;
  // topSpeed_ is 0 until SeatMainRole works it out from the skill; the plain maxSpeed serves till
  // then.
  const float top = topSpeed_ > 0.0f ? topSpeed_ : maxSpeed;
  // Throttle wins over brake up to the top speed. With the brake alone the car coasts at 20 km/h
  // or more while Stopping slows it, and below that gets reverse torque, which also caps reversing
  // at about 20 km/h.
  if (gasOn && s <= top)
    DriveWheels(nowSpeed);
  else if (!brakeOn)
    Coast();
  else if (s < 20.0f)
    DriveWheels(-nowSpeed);
  else
    Coast();
  // Roll is zeroed every driven frame to keep a two-wheeler upright; pitch and heading stay free.
  if (wheelColliders.size() == 2) {
    engine::Transform* r = Root();
    glm::vec3 e = r->localEulerAngles();
    r->SetLocalEulerAngles({e.x, e.y, 0.0f});
  }
  const float x = driver->state.inputValue.x;
  SteerWheels(carAngleSeed * x);
  if (x != 0.0f)
    if (engine::Rigidbody* body = rig.get()) {
      const float angle = wheelColliders.empty() || !wheelColliders[0] ? 0.0f : wheelColliders[0]->steerAngle;
      // An extra turn about the car's up axis. The steering angle already contains carAngleSeed,
      // so this grows with its square: with 30 and a half stick, 15 x 30 x 2 = 900 times dt.
      body->AddTorque(Root()->up() * (angle * carAngleSeed * dt * 2.0f));
    }
}

void CarController::ComputerDrive(float dt, float s) {
  PlayerInfo* driver = playerInfo.get();
  // Sets steerValue and motorValue, both used below.
  TrackPlayer();
  stopTime += dt;
  if (RectAttackJudge()) {
    // The horn sounds at most once in 5 seconds while something blocks the way.
    if (stopTime > 5.0f) {
      const int i = engine::Random::Global().Range(0, 2);
      driver->SetSound(AudioManager::Sound_Carbugle[static_cast<size_t>(i)]);
      stopTime = 0.0f;
    }
    for (const auto& w : wheelColliders)
      if (engine::WheelCollider* wc = w.get()) wc->brakeTorque = brakeTorque;
  } else if (driver->state.move.z != 0.0f && s <= aiMaxSpeed) {
    DriveWheels(nowSpeed * motorValue);
  } else {
    Coast();
  }
  SteerWheels(carAngleSeed * steerValue);
  // The stopping phase brakes this frame.
  if (aiBrake) stopCar = true;
  if (driver->state.move.x != 0.0f)
    if (engine::Rigidbody* body = rig.get()) {
      const float angle = wheelColliders.empty() || !wheelColliders[0] ? 0.0f : wheelColliders[0]->steerAngle;
      body->AddTorque(Root()->up() * (angle * carAngleSeed * dt));
    }
}

void CarController::WheelsStep() {
  // Colliders and visible wheels are paired by index, and a surplus on either side is left out.
  for (size_t i = 0; i < wheelColliders.size() && i < wheelTransform.size(); ++i) {
    engine::WheelCollider* w = wheelColliders[i].get();
    engine::SceneObject* v = wheelTransform[i].get();
    if (!w || !v) continue;
    glm::vec3 pos;
    glm::quat rot;
    w->GetWorldPose(pos, rot);
    v->transform()->SetPositionAndRotation(pos, rot);
  }
  if (wheelColliders.size() >= 3) AntiRoll();
}

// Counters leaning by comparing the spring travel of wheels 0 and 1. Wheel 2 takes the same force
// as wheel 0, and wheel 3 the same as wheel 1.
void CarController::AntiRoll() {
  if (wheelColliders.size() < 4) return;
  engine::WheelCollider* w[4];
  for (int i = 0; i < 4; ++i) {
    w[i] = wheelColliders[static_cast<size_t>(i)].get();
    if (!w[i]) return;
  }
  engine::Rigidbody* body = rig.get();
  if (!body) return;
  auto travel = [&](engine::WheelCollider* wc, bool& grounded) {
    grounded = wc->GetGroundHit(wheelHit);
    if (!grounded) return 1.0f;
    const glm::vec3 local = wc->transform()->InverseTransformPoint(wheelHit.point);
    // 0 is a fully pressed spring and 1 a fully stretched one, which is also the value of a wheel
    // in the air. Contact 0.5 below the hub with radius 0.4 and suspension 0.2 gives (0.5 - 0.4) /
    // 0.2 = 0.5.
    return (-local.y - wc->radius) / wc->suspensionDistance;
  };
  bool g0 = false, g1 = false;
  const float t0 = travel(w[0], g0);
  const float t1 = travel(w[1], g1);
  // With t0 = 0.5 and wheel 1 in the air at 1, force is -0.5 x gd, so the body is pushed up above
  // wheel 0, the more pressed one.
  const float force = (t0 - t1) * gd;
  if (g0) {
    const glm::vec3 up0 = w[0]->transform()->up();
    body->AddForceAtPosition(up0 * -force, w[0]->transform()->position());
    body->AddForceAtPosition(up0 * -force, w[2]->transform()->position());
  }
  if (g1) {
    body->AddForceAtPosition(w[1]->transform()->up() * force, w[1]->transform()->position());
    body->AddForceAtPosition(w[3]->transform()->up() * force, w[3]->transform()->position());
  }
}

void CarController::Stopping(float s) {
  engine::AudioSource* skid = brakeSound.get();
  // Above 1 km/h a brake request is carried out; at or below it the request is dropped and the
  // brakes let go, so the car can pull away or reverse.
  if (stopCar && s > 1.0f) {
    addSpeedTime = 0.0f;
    if (skid && !skid->isPlaying()) PlayLoaded(skid, AudioManager::brakeSound);
    PlayerInfo* driver = playerInfo.get();
    engine::Rigidbody* body = rig.get();
    if (driver && body && wheelColliders.size() >= 4) {
      // Steering while braking pushes the wheels that do not steer sideways, to the left for a
      // right turn and to the right for a left one, so that the car slides round.
      const float x = driver->state.inputValue.x;
      engine::WheelCollider* w2 = wheelColliders[2].get();
      engine::WheelCollider* w3 = wheelColliders[3].get();
      if (x > 0.0f && w3) body->AddForceAtPosition(w3->transform()->right() * -10000.0f, w3->transform()->position());
      if (x < 0.0f && w2) body->AddForceAtPosition(w2->transform()->right() * 10000.0f, w2->transform()->position());
    }
    StopCar();
  } else {
    if (skid && skid->isPlaying()) skid->Stop();
    // OnUpdate leaves before this without a driver, so a parked car keeps the brakes StopCar put
    // on.
    for (const auto& w : wheelColliders)
      if (engine::WheelCollider* wc = w.get()) wc->brakeTorque = 0.0f;
    stopCar = false;
  }
}

void CarController::StopCar() {
  for (const auto& w : wheelColliders)
    if (engine::WheelCollider* wc = w.get()) {
      wc->brakeTorque = brakeTorque;
      // Motor torque goes to zero so the engine does not push against the brakes.
      wc->motorTorque = 0.0f;
    }
}

void CarController::AddSpeedSound(int i) {
  // Pitch falls as torque rises through the gears: with a skill factor of 1, gear 0 gives 1.5 -
  // 0.25 = 1.25 and gear 4 gives 1.5 / 1.4 - 0.25 = 0.82. The test avoids a division by zero.
  if (nowSpeed > 0.0f) LeavSoundPitch = carSpeed * 1.5f / nowSpeed - 0.25f;
  nowLeave = i;
  engine::AudioSource* engineSound = leaveSound.get();
  if (i != leave) {
    // Shifting up makes the engine dip in pitch and volume, and the easing below takes over from
    // there. Shifting down has no dip.
    if (i > leave && engineSound) {
      engineSound->pitch = Mathf::Clamp(engineSound->pitch - 0.1f, 0.5f, 1.0f);
      engineSound->volume = Mathf::Clamp(engineSound->volume - 0.35f, 0.5f, 1.5f);
    }
    leave = i;
  }
  if (!engineSound) return;
  const float dt = engine::Time::deltaTime();
  if (i == 0) {
    engineSound->volume = Approach(engineSound->volume, 0.3f, dt * volumetime);
    engineSound->pitch = Approach(engineSound->pitch, 0.5f, dt * pitchtime);
  } else {
    // Loudness follows addSpeedTime: up to 1 after a second of throttle, 0.5 when coasting, 0.35
    // at the least.
    engineSound->volume = Approach(engineSound->volume, Mathf::Clamp(addSpeedTime, 0.35f, 1.0f), dt);
    engineSound->pitch = Approach(engineSound->pitch, Mathf::Clamp(LeavSoundPitch, 0.5f, 1.5f), dt);
  }
}

// ---- getting in ----

void CarController::UpCar(PlayerInfo* p, std::function<void()> action) {
  if (!p || carDaed) return;
  // A role that is being steered or is off the ground cannot start getting in.
  if (!Mathf::VecEqual(p->state.inputValue, glm::vec2(0.0f))) return;
  PlayerController* pc = p->PlayerC.get();
  if (!pc || !pc->onGround()) return;
  // Kept until the role sits; SeatMainRole calls it.
  callBackButton = std::move(action);
  Register();
  p->Cc = this;
  // A role without a brain of its own is walked to the door by a plain straight walk.
  if (!p->roleAi) {
    DoorWalk* walk = p->gameObject()->GetComponent<DoorWalk>();
    if (!walk) walk = p->gameObject()->AddComponent<DoorWalk>();
    walk->player = p;
    p->roleAi = walk;
  }
  p->OnUpCar();
}

void CarController::QuickUpCar(PlayerInfo* p) {
  if (!p || carDaed) return;
  Register();
  playerInfo = p;
  if (Active(Root()->gameObject()) && Active(p->gameObject())) {
    p->Cc = this;
    p->UpCar();
  }
}

void CarController::HideWeapon(PlayerInfo* p) {
  if (WeaponBase* w = p->NowWeapon.get()) w->gameObject()->SetActive(false);
}

void CarController::LevelMotorcycle() {
  if (wheelColliders.size() != 2) return;
  engine::Transform* r = Root();
  const glm::vec3 e = r->localEulerAngles();
  r->SetLocalEulerAngles({0.0f, e.y, 0.0f});
}

void CarController::SeatMainRole(PlayerInfo* p) {
  FacadeServices* f = Facade();
  if (f) p->ChangeSc(CarType == 2 ? f->flySc.get() : f->carSc.get());
  if (PlayerController* pc = p->PlayerC.get()) pc->ChangeFollowCar(Root(), Root(), CarType == 2 ? 15.0f : 10.0f);
  // Moved out and cleared before the call, so it runs once even if the call leads back here.
  if (callBackButton) {
    auto call = std::move(callBackButton);
    callBackButton = nullptr;
    call();
  }
  // The skill raises the configured top speed, never the raised one again.
  const int level = f ? f->userData.carMaxSpeed_Sp : 0;
  topSpeed_ = maxSpeed * (1.0f + AnimatorStates::addSp * static_cast<float>(level));
}

// Order matters: the seat is claimed first and upCar is set only after the active test, so with a
// hidden role or car OnUpdate does not drive yet.
void CarController::UpCarOpenDoor(PlayerInfo* p) {
  if (!p) return;
  atInCar = true;
  playerInfo = p;
  if (PlayerController* pc = p->PlayerC.get()) pc->isCar = true;
  HideWeapon(p);
  LevelMotorcycle();
  for (const auto& a : otherAnim)
    if (engine::AnimationPlayer* ap = a.get()) {
      ap->SetEnabled(true);
      ap->Play();
    }
  if (!Active(Root()->gameObject()) || !Active(p->gameObject())) return;
  p->UpCarIk();
  if (p->mainRole) SeatMainRole(p);
  upCar = true;
  if (!p->mainRole && p->AIOff)
    if (RoleAIBase* brain = p->roleAi.get()) {
      brain->useCar = this;
      brain->SetCustomPath();
    }
  // Lets Stopping take the handbrake off on the next update.
  stopCar = false;
  if (engine::AudioSource* a = audioSource.get(); a && (p->mainRole || isPolice)) PlayLoaded(a, radioSound);
  PlayLoaded(leaveSound.get(), engineSound);
}

void CarController::GetOutCar(DS downCar) { DownCarOpenDoor(downCar, false); }

// Seats forceRole, the role that takes the car over after DownCarOpenDoor has put the last driver
// out. forceRole is cleared at once so it serves one takeover.
void CarController::Upcar() {
  PlayerInfo* p = forceRole.get();
  forceRole.reset();
  if (!p) {
    atInCar = false;
    return;
  }
  playerInfo = p;
  p->Cc = this;
  if (PlayerController* pc = p->PlayerC.get()) pc->isCar = true;
  HideWeapon(p);
  LevelMotorcycle();
  p->UpCarIk();
  if (p->mainRole) SeatMainRole(p);
  upCar = true;
  atInCar = true;
  if (!p->mainRole && p->AIOff)
    if (RoleAIBase* brain = p->roleAi.get()) {
      brain->useCar = this;
      brain->SetCustomPath();
    }
  stopCar = false;
  if (engine::AudioSource* a = audioSource.get(); a && p->mainRole) PlayLoaded(a, radioSound);
  PlayLoaded(leaveSound.get(), engineSound);
  // Needed again because RoleDown took the car out of the registry when the last driver left.
  Register();
}

// ---- getting out ----

void CarController::DownCar(DS downCar) {
  upCar = false;
  DownCarOpenDoor(downCar, false);
}

// Puts the driver out: brakes, animator and sounds first, then RoleDown. `quicklyCar` skips the
// animator reset and the stopping of the car's own animations. An empty seat just clears the
// flags.
void CarController::DownCarOpenDoor(DS downCar, bool quicklyCar) {
  PlayerInfo* p = playerInfo.get();
  if (!p) {
    CancelCarRole();
    return;
  }
  stopCar = true;
  StopCar();
  upCar = false;
  p->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), Mathf::Identity());
  if (p->AIOff && !p->mainRole)
    if (RoleAIBase* brain = p->roleAi.get()) brain->useCar.reset();
  p->DownCarIk();
  if (!quicklyCar) {
    if (engine::Animator* a = p->Anim.get()) {
      for (const std::string& flag : {AnimatorStates::JumpOut, AnimatorStates::DeadInCar, AnimatorStates::ForceGet,
                               AnimatorStates::GetIn, AnimatorStates::GetOut})
        a->SetBool(flag, false);
      a->CrossFadeInFixedTime(AnimatorStates::Grounded, 0.0f);
    }
    for (const auto& an : otherAnim)
      if (engine::AnimationPlayer* ap = an.get()) {
        ap->Stop();
        ap->SetEnabled(false);
      }
  }
  if (engine::AudioSource* a = audioSource.get()) a->Stop();
  if (engine::AudioSource* a = leaveSound.get()) a->Stop();
  // RoleDown empties playerInfo, so all that needs the driver has to come before it and a new role
  // can be seated only after it.
  RoleDown();
  if (downCar == DS::FoceOut)
    Upcar();
  else
    atInCar = false;
}

void CarController::RoleDown() {
  PlayerInfo* p = playerInfo.get();
  // A second call for the same exit ends here; RoleDownCar makes one.
  if (!p) return;
  Unregister();
  engine::SceneObject* root = p->rootTransform ? p->rootTransform.get() : p->gameObject();
  // Out of the vehicle's hierarchy, so the role no longer moves with the car.
  root->transform()->SetParent(nullptr, true);
  const glm::vec3 door = readyUpCarPos ? readyUpCarPos->transform()->position() : Root()->position();
  // Standing upright at the door, facing the way the vehicle faces.
  glm::vec3 fwd = Root()->forward();
  // Without this a car standing on a slope would leave the role tilted.
  fwd.y = 0.0f;
  root->transform()->SetPositionAndRotation(door, Mathf::LookRotation(fwd));
  p->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), Mathf::Identity());
  p->state.ResetState();
  p->Cc.reset();
  FacadeServices* f = Facade();
  if (!(f && f->hiddenAttack))
    if (WeaponBase* w = p->NowWeapon.get()) w->gameObject()->SetActive(true);
  // The role collides and is moved by physics again, starting from rest.
  if (engine::Collider* c = p->RoleCollider.get()) c->SetIsTrigger(false);
  if (engine::Rigidbody* b = p->Rgbody.get()) {
    b->SetIsKinematic(false);
    b->SetVelocity(glm::vec3(0.0f));
  }
  if (PlayerController* pc = p->PlayerC.get()) pc->isCar = false;
  if (p->mainRole) {
    if (f) p->ChangeSc(f->mainSc.get());
    engine::SceneObject* anchor = p->PlayerCameraRoot.get();
    if (PlayerController* pc = p->PlayerC.get())
      pc->DefaultFollowtarget(anchor ? anchor->transform() : p->transform(), p->transform());
  }
  playerInfo.reset();
  // Back to 0 so the next driver does not inherit this one's skill.
  topSpeed_ = 0.0f;
  // Called once: a later exit (the car back from the pool as traffic) must not run it again.
  if (policeAct) {
    auto call = std::move(policeAct);
    policeAct = nullptr;
    call();
  }
}

void CarController::RoleDownCar() {
  // While the driver is still known: OnStopAttack needs it to switch off the aim and the gunner.
  OnStopAttack();
  if (PlayerInfo* p = playerInfo.get()) {
    if (Active(p->gameObject()))
      if (engine::Animator* a = p->Anim.get()) {
        a->SetBool(AnimatorStates::GetOut, false);
        a->SetBool(AnimatorStates::GetIn, false);
        a->CrossFadeInFixedTime(AnimatorStates::Grounded, 0.0f);
      }
    // Quick, since the animator was reset above. This already runs RoleDown, and the call after it
    // finds the seat empty.
    DownCarOpenDoor(DS::Normal, true);
    RoleDown();
  }
  atInCar = false;
  Unregister();
}

void CarController::CancelCarRole() {
  Unregister();
  upCar = false;
  atInCar = false;
}

void CarController::TaskDownCar(std::function<void()> act) {
  callback = std::move(act);
  engine::Ref<CarController> self(this);
  // Held through a Ref, so the call does nothing if the car is gone by then. With a driver seated,
  // RoleDown runs it during the DownCarOpenDoor below.
  policeAct = [self] {
    if (CarController* c = self.get()) c->TaskDeleteCar();
  };
  DownCarOpenDoor(DS::Normal, false);
}

void CarController::TaskDeleteCar() {
  upCar = atInCar = false;
  // Refuses new drivers and damage until Init clears it.
  carDaed = true;
  Unregister();
  if (FacadeServices* f = Facade()) f->SetGameObject(Root()->gameObject());
  if (callback) {
    auto call = std::move(callback);
    callback = nullptr;
    call();
  }
}

void CarController::PoliceDownCar(std::function<void()> action) {
  brake = true;
  policeAct = std::move(action);
  DownCarOpenDoor(DS::Normal, false);
}

// ---- the computer driver ----

void CarController::TrackPlayer() {
  PlayerInfo* p = playerInfo.get();
  RoleAIBase* brain = p ? p->roleAi.get() : nullptr;
  glm::vec3 u = brain ? brain->direction : glm::vec3(0.0f);
  u = glm::length(u) > 1e-5f ? glm::normalize(u) : glm::vec3(0.0f);
  engine::Transform* r = Root();
  // Measured from the car's right side, so 90 degrees is straight ahead. Below 87 the way lies to
  // the right and steers 0.95; from 87 to 92 the wheels ease back to straight under full torque;
  // above 92 it lies to the left, and 135 gives -135 / 180 = -0.75.
  angleA = Mathf::Angle(r->right(), u);
  if (angleA < 87.0f) {
    steerValue = 0.95f;
    motorValue = 0.1f;
  } else if (angleA <= 92.0f) {
    steerValue = Mathf::Lerp(steerValue, 0.0f, engine::Time::deltaTime() * angleTime);
    motorValue = 1.0f;
  } else {
    steerValue = -angleA / 180.0f;
    motorValue = 0.1f;
  }
  angleB = Mathf::Angle(r->forward(), u);
  if (angleB >= 87.0f && angleB < 92.0f)
    for (const auto& w : wheelColliders)
      if (engine::WheelCollider* wc = w.get()) wc->brakeTorque = brakeTorque;
}

bool CarController::RectAttackJudge() {
  engine::SceneObject* body = carCollider ? carCollider.get() : gameObject();
  engine::Transform* t = body->transform();
  // The probe sits in front of the car: with testDistance 2 and testObjDistance 4 its centre is 2
  // + 0.1 + 2 = 4.1 ahead.
  const glm::vec3 centre = t->position() + glm::vec3(0.0f, 0.25f, 0.0f) +
                           t->forward() * (testDistance + 0.1f + testObjDistance * 0.5f);
  PlayerInfo* p = playerInfo.get();
  // Into the car's own list, every frame of a computer driver: its capacity is kept.
  engine::Physics::OverlapBoxNonAlloc(centre, glm::vec3(carWide, 0.5f, testObjDistance), cel, t->rotation(),
                                      AnimatorStates::GetObjLayer(p));
  for (engine::Collider* c : cel) {
    engine::SceneObject* o = c->gameObject();
    enemyPlayer = o->GetComponent<PlayerInfo>();
    CarControllerBase* found = nullptr;
    // A hit part names its vehicle through CarCollider; without one the part may be the vehicle
    // itself.
    if (auto* relay = o->GetComponent<CarCollider>()) found = relay->cc.get();
    if (!found) found = o->GetComponent<CarControllerBase>();
    car = found;
    // The car's own parts do not count as an obstacle; a role does.
    if (enemyPlayer || (found && found != this)) return true;
  }
  // A clear road drops the brake request; ComputerDrive sets it again afterwards when aiBrake asks
  // for it.
  stopCar = false;
  return false;
}

// ---- the guns ----

void CarController::OnReadyAttack(AnimatorStates::WeaponType weaponType, bool aout) {
  PlayerInfo* p = playerInfo.get();
  if (weapons.empty() || !p) return;
  if (AIControllerBase* gunner = p->AIWeapon.get()) gunner->SetSearchEnemy();
  // Rebuilt on each call, so switching from gun to rockets leaves no gun in the volley.
  nowWeapons.clear();
  for (const auto& w : weapons) {
    Weapon* gun = w.get();
    if (!gun || gun->weaponType != weaponType) continue;
    gun->Init(p);
    nowWeapons.push_back(gun);
    // Shots a second become seconds between shots: 4 gives 0.25, and 0 or less gives 1. The last
    // matching gun sets the pace for the whole volley.
    attackSpeed = gun->attackSpeed > 0.0f ? 1.0f / gun->attackSpeed : 1.0f;
  }
  if (aout) {
    // Automatic fire waits one interval before its first volley, while a single shot goes off at
    // once.
    aoutAttack = true;
    attackTime = 0.0f;
  } else {
    EnterAttack();
  }
}

void CarController::EnterAttack() {
  for (const auto& w : nowWeapons)
    if (Weapon* gun = w.get()) {
      // Refilled before each shot, so a vehicle's guns do not run dry.
      gun->nowButtle = 999;
      gun->EnterAttack();
    }
}

void CarController::OnStopAttack() {
  PlayerInfo* p = playerInfo.get();
  // Cleared before the checks, so automatic fire ends even without a driver.
  aoutAttack = false;
  if (weapons.empty() || !p) return;
  if (engine::AimIK* aim = p->aimSolver.get()) aim->SetEnabled(false);
  if (AIControllerBase* gunner = p->AIWeapon.get()) gunner->attackEnemy = false;
}

// ---- flight ----

void CarController::Plane() {
  PlayerInfo* p = playerInfo.get();
  if (!p) return;
  const float dt = engine::Time::deltaTime();
  const glm::vec2 stick = p->state.inputValue;
  // The stick lies on the ground plane and is turned by the camera's yaw, so pushing it forward
  // means away from the camera: at yaw 90, (0, 0, 1) becomes (1, 0, 0).
  glm::vec3 dir(stick.x, 0.0f, stick.y);
  targetDirection = glm::length(dir) > 1e-5f ? glm::normalize(dir) : glm::vec3(0.0f);
  float yaw = 0.0f;
  if (engine::Camera* cam = engine::Camera::main()) yaw = cam->transform()->eulerAngles().y;
  targetDirection = Mathf::AngleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * targetDirection;
  if (glm::dot(targetDirection, targetDirection) > 1.0f) targetDirection = glm::normalize(targetDirection);
  engine::Transform* r = Root();
  // Without input the aircraft keeps its heading, and LookRotation is spared a zero vector.
  if (!Mathf::VecEqual(targetDirection, glm::vec3(0.0f)))
    r->SetRotation(Mathf::Slerp(r->rotation(), Mathf::LookRotation(targetDirection), lookSpeed * dt));
  PlayerController* pc = p->PlayerC.get();
  // Pulling back speeds it up as well, because the aircraft flies where its nose points and the
  // nose turns towards the stick. Thrust grows by 1 a second to about 2 and fades twice as fast.
  if (stick.y != 0.0f) {
    if (forwardForce < 2.0f) forwardForce += dt;
    if (pc) pc->stopTouche = false;
  } else if (forwardForce > 0.1f) {
    forwardForce -= 2.0f * dt;
  } else {
    forwardForce = 0.0f;
    if (pc) pc->stopTouche = true;
  }
  // Velocity is set outright, so it replaces what physics built up. Climb and descent cancel:
  // upForce 3 and downForce 1 leave 2 x FlySpeed upwards.
  if (engine::Rigidbody* body = rig.get())
    body->SetVelocity(r->forward() * forwardForce * FlySpeed + glm::vec3(0.0f, 1.0f, 0.0f) * upForce * FlySpeed +
                      glm::vec3(0.0f, -1.0f, 0.0f) * downForce * FlySpeed);
}

// ---- damage ----

void CarController::VerdictDead(float damage, PlayerInfo* attacker) {
  // A wreck is not wrecked again: chained blasts within the removal's 0.1 s would otherwise make
  // a second wreck and pay a second reward.
  if (carDaed) return;
  // Stays set once the player has hurt the car, so DeadCar pays experience even if something else
  // finishes it.
  if (attacker && attacker->mainRole) byPlayer_ = true;
  hp -= damage;
  Breakdown(maxHp > 0.0f ? hp / maxHp : 0.0f);
  if (hp > 0.0f) return;
  FacadeServices* f = Facade();
  // The star, unlike the experience, needs the last blow to be the player's.
  if (attacker && attacker->mainRole && f) {
    f->userData.star += 0.1f;
    f->userData.SaveUserData();
  }
  // DeleteCar empties the seat and sends the car back after 0.1 s; DeadCar waits 0.05 s and so
  // still finds it in place.
  DeleteCar(nullptr);
  StartRoutine(DeadCar(0.05f));
}

// Reads back what Breakdown set: 0 when hidden, 1 at rate 2 and 2 at rate 10.
int CarController::SmokeStage() const {
  engine::ParticleSystem* ps = smokeSys.get();
  if (!ps || !ps->gameObject()->activeSelf()) return 0;
  return ps->rateOverTime >= 10.0f ? 2 : 1;
}

// `f` is the share of health left. Smoke is hidden above 0.5, light between 0.2 and 0.35 and heavy
// below 0.1; shares in between, such as 0.4 or 0.15, leave it as it is.
void CarController::Breakdown(float f) {
  engine::ParticleSystem* ps = smokeSys.get();
  if (!ps) return;
  engine::SceneObject* o = ps->gameObject();
  if (f > 0.5f) {
    if (o->activeSelf()) o->SetActive(false);
  } else if (f > 0.2f && f < 0.35f) {
    o->SetActive(true);
    ps->rateOverTime = 2.0f;
  } else if (f > 0.0f && f < 0.1f) {
    o->SetActive(true);
    ps->rateOverTime = 10.0f;
  }
}

void CarController::HitCarSound() {
  if (FacadeServices::audioMng && AudioManager::Sound_CarHit.size() > 3)
    FacadeServices::audioMng->PlaySelfSound(hitSound.get(), AudioManager::Sound_CarHit[3]);
}

void CarController::DeleteCar(std::function<void()> act) {
  upCar = false;
  carDaed = true;
  if (!gameObject()->activeInHierarchy()) return;
  RoleDownCar();
  // Set after RoleDownCar, as a pending TaskDeleteCar run by it would take and call the callback.
  callback = std::move(act);
  StartRoutine(ReturnAfter(0.1f));
}

engine::Routine CarController::ReturnAfter(float delay) {
  co_await engine::Seconds(delay);
  // Taken out before the car is returned, since Init clears it for the next loan.
  std::function<void()> call = std::move(callback);
  callback = nullptr;
  FacadeServices* f = Facade();
  if (f) f->SetGameObject(Root()->gameObject());
  if (call) call();
}

engine::Routine CarController::DeadCar(float doorTime) {
  co_await engine::Seconds(doorTime);
  FacadeServices* f = Facade();
  if (!f) co_return;
  engine::Transform* r = Root();
  const glm::vec3 at = r->position();
  const glm::quat rot = r->rotation();
  f->PowerEffect(r, ResoucePool::bobmCar, at, rot, 5.0f);
  deadCar = f->GetGameObject("car/deadCar/" + std::string(AnimatorStates::Name(carDeadIndex)));
  if (engine::SceneObject* wreck = deadCar.get()) {
    wreck->transform()->SetPositionAndRotation(at, rot);
    // The bang from the wreck, which stays where the car blew up.
    if (FacadeServices::audioMng && f->EffectDistance(r))
      FacadeServices::audioMng->PlaySelfSound(AudioManager::SetRoleSound(wreck), kExplosionSound);
  }
  SearchEnemy(at + r->right());
  if (engine::SceneObject* wreck = deadCar.get()) f->SetGameObject(wreck, nullptr, 6.0f);
  // Decided by the flag and not by an attacker, because a chained blast marks byPlayer_ without
  // naming one.
  if (byPlayer_) f->userData.Experience += AnimatorStates::carExp;
}

void CarController::SearchEnemy(const glm::vec3& pos) {
  cel = engine::Physics::OverlapSphere(pos, bobmRange, AnimatorStates::GetObjLayer(static_cast<const PlayerInfo*>(nullptr)));
  // The list is walked on a copy: a vehicle that blows up in turn runs its own blast meanwhile.
  const std::vector<engine::Collider*> hits = cel;
  // Refs, because an earlier hit in the loop may destroy a later collider; such an entry then
  // reads null and is skipped.
  std::vector<engine::Ref<engine::Collider>> refs(hits.begin(), hits.end());
  for (const auto& ref : refs) {
    engine::Collider* c = ref.get();
    if (!c) continue;
    engine::Rigidbody* body = c->attachedRigidbody();
    engine::SceneObject* o = c->gameObject();
    // Things without a body cannot be thrown and take no damage; the exploding car leaves itself
    // out.
    if (!body || o == gameObject()) continue;
    player = o->GetComponent<PlayerInfo>();
    carController = o->GetComponent<CarCollider>();
    if (PlayerInfo* role = player.get()) {
      role->Hit(expVelocity, c->ClosestPointOnBounds(role->transform()->position() - glm::vec3(0.0f, 1.0f, 0.0f)));
      body->AddExplosionForce(expVelocity, pos, bobmRange, 2.0f);
      // A blast has no attacker: named as its own attacker the victim would call its allies
      // against itself, and no kill pays the player.
      role->VerdictDead(nullptr, 100.0f);
      role->SetSound(AudioManager::Sound_CarHitRole);
    } else {
      body->AddExplosionForce(expVelocity * 10.0f, pos, bobmRange, 1.0f);
      if (CarCollider* relay = carController.get())
        if (CarControllerBase* other = relay->cc.get()) {
          // A wreck the player made pays for the wrecks its blast makes in turn.
          if (auto* next = dynamic_cast<CarController*>(other); next && byPlayer_) next->byPlayer_ = true;
          // May set off the other car's own explosion 0.05 s later; the carDaed flag ends the
          // chain at cars already wrecked.
          other->VerdictDead(100.0f, nullptr);
          other->HitCarSound();
        }
    }
  }
}

void CarController::CrashDamage(float damage) {
  // Only the player's own crashes pay: a wreck made by traffic bumping into traffic is not the
  // player's doing.
  if (MainDriver()) byPlayer_ = true;
  // No attacker is named, so a crash can earn experience through byPlayer_ but no star.
  VerdictDead(damage, nullptr);
}

void CarController::CarColliderAct(const engine::Collision& col) {
  if (hasCollided || carDaed) return;
  // Picks the sound by gear: 0 to 2 as they are, and 3 for gears 3 and 4 as well as for no gear
  // yet.
  hitLeave = (nowLeave >= 0 && nowLeave <= 2) ? nowLeave : 3;
  engine::SceneObject* other = col.gameObject;
  if (!other) return;
  enemyPlayer = other->GetComponent<PlayerInfo>();
  PlayerInfo* driver = playerInfo.get();
  AudioManager* audio = FacadeServices::audioMng.get();
  if (other->GetComponent<CarCollider>()) {
    // At 80 km/h the car loses 40; at 50 or less it loses nothing.
    if (carNowSpeed > 50.0f) CrashDamage(carNowSpeed * 0.5f);
    if (audio) audio->PlaySelfSound(hitSound.get(), AudioManager::Sound_CarHit[static_cast<size_t>(hitLeave)]);
  } else if (PlayerInfo* role = enemyPlayer.get(); role && driver) {
    // Returns before hasCollided is set, so a gentle touch does not use up this second's hit.
    if (carNowSpeed < 5.0f) return;
    engine::Collider* rc = col.collider;
    const glm::vec3 at = rc ? rc->ClosestPointOnBounds(role->transform()->position()) : role->transform()->position();
    // At 60 km/h with carAttack 1, Hit gets 600 and the role loses 12.
    role->Hit(carNowSpeed * carAttack * 10.0f, at);
    role->VerdictDead(driver, carNowSpeed * carAttack * 0.2f);
    if (RoleAIBase* brain = role->roleAi.get(); brain && !role->mainRole) brain->SetAttackState(driver);
    if (audio) audio->PlaySelfSound(hitSound.get(), AudioManager::Sound_CarHitRole);
  } else if (driver) {
    if (carNowSpeed > 50.0f) CrashDamage(carNowSpeed * 0.5f);
    if (audio) audio->PlaySelfSound(hitSound.get(), AudioManager::Sound_HitWall[static_cast<size_t>(hitLeave)]);
  }
  hasCollided = true;
}

}  // namespace game
