#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/WheelHit.h"
#include "game/character/CarControllerBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class AnimationPlayer;
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class CarCollider;
class FacadeServices;
class Weapon;

// Every vehicle of the city: the traffic and police cars, the parked cars, the motorcycle and the
// aircraft. The template sets the physical values, the wheels and the points where a driver sits
// and gets in. Driven by the player (throttle, brake, the car joystick) or by a computer driver's
// brain (its direction), it turns input into wheel torques, steering and brakes; it seats and puts
// out drivers, takes damage, smokes, explodes into a wreck and flies when it is an aircraft.
class CarController : public CarControllerBase, public IUpdate {
 public:
  CarController();
  ~CarController() override;

  // ---- the template's values ----
  float maxHp = 300.0f;
  float hp = 300.0f;
  float carAttack = 10.0f;
  engine::Ref<engine::SceneObject> centerMass;
  engine::Ref<engine::SceneObject> carCollider;  // the main body collider: its size sets the obstacle box
  engine::Ref<engine::Rigidbody> rig;
  std::vector<engine::Ref<engine::AnimationPlayer>> otherAnim;  // doors, rotor: played while driven
  engine::Ref<engine::SceneObject> effectPos;                   // where the damage smoke sits
  std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
  std::vector<engine::Ref<engine::SceneObject>> wheelTransform;  // visible wheels, by the same index
  engine::Ref<engine::AudioSource> audioSource;  // the second vehicle sound (radio, siren)
  engine::Ref<engine::AudioSource> leaveSound;   // the engine
  float maxSpeed = 100.0f;                       // km/h under the player's throttle
  float carSpeed = 1000.0f;                      // base motor torque, N m
  float carAngleSeed = 39.0f;                    // full steering angle, degrees
  float brakeTorque = 30000.0f;
  float gd = 1000.0f;  // anti-roll stiffness
  float expVelocity = 20000.0f;
  float bobmRange = 7.0f;
  AnimatorStates::CarDeadIndex carDeadIndex = AnimatorStates::CarDeadIndex::DestroyedCar1;
  float aiMaxSpeed = 45.0f;
  // The sounds of leaveSound and audioSource (paths below "Sounds/"), loaded when they first play
  // so the city's start reads none of them.
  std::string engineSound, radioSound;

  // ---- run-time ----
  engine::Ref<engine::AudioSource> brakeSound;
  engine::Ref<engine::AudioSource> hitSound;
  engine::Ref<FacadeServices> facade;
  engine::Ref<engine::ParticleSystem> smokeSys;
  float testDistance = 0.0f;  // half the body's length
  float carWide = 0.0f;       // the body's width
  std::vector<engine::Ref<Weapon>> weapons;
  std::vector<engine::Ref<Weapon>> nowWeapons;
  bool aoutAttack = false;
  float attackSpeed = 0.0f;  // seconds between automatic shots
  std::function<void()> callBackButton;  // once, when the main role is seated
  std::function<void()> policeAct;       // once, after the driver is out
  float nowSpeed = 0.0f;                 // motor torque of this frame
  float addSpeedTime = 0.0f;             // throttle build-up 0…1, the engine volume's target
  float stopTime = 0.0f;                 // since a computer driver's last horn
  int leave = 0;                         // last frame's gear
  int nowLeave = -1;                     // this frame's gear; -1 before the first driven frame
  engine::WheelHit wheelHit;
  float velocityDir = 0.0f;  // forward speed in m/s, once a second
  float attackTime = 0.0f;
  float angleTime = 35.0f;
  float angleA = 0.0f, angleB = 0.0f;
  float steerValue = 0.0f, motorValue = 0.0f;
  // Set by the computer driver's brain for the frames it wants full brakes (slowing for a turn).
  bool aiBrake = false;
  glm::vec3 targetDirection{0.0f};
  float FlySpeed = 10.0f;
  float lookSpeed = 2.0f;
  float forwardForce = 0.0f;
  float testObjDistance = 3.0f;
  engine::Ref<CarControllerBase> car;  // what the obstacle test found
  float volumetime = 0.2f;
  float pitchtime = 0.3f;
  float LeavSoundPitch = 0.0f;
  bool hasCollided = true;
  float hitTime = 0.0f;
  int hitLeave = 0;
  engine::Ref<PlayerInfo> enemyPlayer;
  engine::Ref<engine::SceneObject> deadCar;
  std::vector<engine::Collider*> cel;
  engine::Ref<PlayerInfo> player;
  engine::Ref<CarCollider> carController;
  std::function<void()> callback;  // once, when a removal has finished

  // Throttle, brake, climb and descent held from the console for that many seconds more, and the
  // flight buttons the desktop's keys stand for (the HUD's buttons write the same fields).
  float gasHold = 0.0f, brakeHold = 0.0f, climbHold = 0.0f, descendHold = 0.0f;
  float planeFireHold = 0.0f;
  float rocketHold = 0.0f;  // a rocket a second while it lasts

  // ---- set-up and frame ----
  void Init();
  void OnUpdate() override;
  void StopCar();
  void AddSpeedSound(int i);
  // The gear and motor torque the gear table gives at speed s (km/h) with skill factor k.
  static int GearFor(float s);
  static float TorqueFor(float base, float s, float k);

  // ---- getting in and out ----
  void UpCar(PlayerInfo* player, std::function<void()> action) override;
  void QuickUpCar(PlayerInfo* player) override;
  void UpCarOpenDoor(PlayerInfo* player) override;
  void GetOutCar(AnimatorStates::DownCarState downCar) override;
  void Upcar();
  void DownCar(AnimatorStates::DownCarState downCar) override;
  void DownCarOpenDoor(AnimatorStates::DownCarState downCar, bool quicklyCar) override;
  void RoleDown();
  void RoleDownCar() override;
  void CancelCarRole();
  void TaskDownCar(std::function<void()> act) override;
  void TaskDeleteCar();
  void PoliceDownCar(std::function<void()> action);

  // ---- the computer driver and the guns ----
  void TrackPlayer();
  bool RectAttackJudge();
  void OnReadyAttack(AnimatorStates::WeaponType weaponType, bool aout) override;
  void EnterAttack();
  void OnStopAttack() override;

  // ---- flight ----
  void Plane();

  // ---- damage ----
  void VerdictDead(float damage, PlayerInfo* attacker) override;
  void HitCarSound() override;
  void Breakdown(float breakPercent);
  void DeleteCar(std::function<void()> act);
  void CarColliderAct(const engine::Collision& col) override;
  void SearchEnemy(const glm::vec3& pos);
  // Smoke stage for the dump: 0 none, 1 thin, 2 thick.
  int SmokeStage() const;

  // ---- engine hooks ----
  void Start() override;
  void OnDisable() override;

 private:
  engine::Transform* Root() const;
  bool Driven() const;
  bool MainDriver() const;
  void PlayerDrive(float dt, float s);
  void ComputerDrive(float dt, float s);
  void DriveWheels(float torque);
  void Coast();
  void SteerWheels(float angle);
  void WheelsStep();
  void AntiRoll();
  void Stopping(float s);
  void DesktopControls(float dt);
  void SeatMainRole(PlayerInfo* p);
  void HideWeapon(PlayerInfo* p);
  void LevelMotorcycle();
  void CrashDamage(float damage);
  engine::Routine DeadCar(float doorTime);
  engine::Routine ReturnAfter(float delay);
  void Register();
  void Unregister();
  FacadeServices* Facade();
  // Plays the source, loading its clip from the sound path the first time.
  static void PlayLoaded(engine::AudioSource* source, const std::string& sound);

  bool initDone_ = false;
  float topSpeed_ = 0.0f;  // maxSpeed with the top-speed skill, once the main role sits in
  bool climbing_ = false, descending_ = false;
  bool stopHeld_ = false;  // the brake key or a console brake put stopCar on
  float rocketTime_ = 0.0f;
  bool byPlayer_ = false;  // the player's shots, crashes or blasts did the damage: the wreck pays
};

}  // namespace game
