#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/character/AIControllerBase.h"
#include "game/character/ActTaskBase.h"
#include "game/character/CarControllerBase.h"
#include "game/character/RoleAIBase.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"
#include "game/core/State.h"

namespace engine {
class RagdollController;
class AimIK;
class Animator;
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class FacadeServices;
class PlayerController;
class ScrollCircle;

// The role: what makes a scene object a character of the game, for the player and every computer
// character alike. Transform fields are held as references to their objects. This one class is
// declared here whole but defined across source files by concern (PlayerInfo.cpp for set-up, then
// life and damage, weapons, input and actions, flight, boarding), the project's one exception to one
// source file per class: the role is the hub every other part of a character reaches.
// Weapons, vehicles, the brain, the gunner and mission points live in libraries above this one, so
// the role holds them through their bases here (WeaponBase, CarControllerBase, ...).
class PlayerInfo : public engine::Component, public IUpdate {
 public:
  PlayerInfo();
  ~PlayerInfo() override;

  // The frame step, from the facade's registry.
  void OnUpdate() override;
  // Ragdoll off, unless dying.
  void ClosePuppet();

  // ---- life, damage and weapons ----
  float maxHp = 100.0f;
  float hp = 100.0f;
  float hpRegain = 2.0f;  // per second, player only
  float power = 100.0f;   // stamina spent by sprinting
  // Group, starting weapon and melee weapon come with the character's template.
  AnimatorStates::RoleType roleType = AnimatorStates::RoleType::主角;
  AnimatorStates::WeaponType farweaponType = AnimatorStates::WeaponType::格洛克手枪;
  AnimatorStates::WeaponType nearWeaponType = AnimatorStates::WeaponType::格洛克手枪;
  bool DeaDying = false;  // dying, dead or despawned
  std::vector<engine::Ref<WeaponBase>> weapons;
  std::vector<engine::Ref<WeaponBase>> useWeapons;
  engine::Ref<WeaponBase> NowWeapon;
  engine::Ref<WeaponBase> legWeapon;  // the kick
  std::function<void(PlayerInfo*)> policeRole;  // called once when the role dies
  bool mainRole = false;
  bool AIOff = false;
  engine::Ref<RoleAIBase> roleAi;
  engine::Ref<engine::Rigidbody> HitRig;
  engine::Ref<engine::SceneObject> rootTransform;  // the object pooled and moved as a whole
  std::unique_ptr<AIControllerBase> AIWeapon;  // one per role, bound again at every set-up
  engine::Ref<engine::SceneObject> effectPos;
  engine::Ref<engine::AudioSource> audioSource;  // voice and effects
  engine::Ref<engine::AudioSource> audioLeg;     // footsteps
  engine::Ref<engine::SceneObject> PlayerCameraRoot;  // camera anchor, and where others aim on this role
  engine::Ref<PlayerController> PlayerC;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Rigidbody> Rgbody;
  engine::Ref<engine::Collider> RoleCollider;
  engine::Ref<FacadeServices> facade;
  int weaponIndex = 0;
  bool downStar = false;
  float downTime = 0.0f;
  float starTime = 0.0f;
  State state;
  engine::Ref<CarControllerBase> Cc;
  float greenTime = 0.0f;
  bool hitfar = false;
  bool up = false;
  float upTime = 0.0f;
  float attack_force = 0.0f;
  glm::vec3 attack_pos{0.0f};

  // ---- actions ----
  engine::Ref<ScrollCircle> nowSroll;
  engine::Ref<engine::SceneObject> cam;
  float h = 0.0f;
  float v = 0.0f;
  bool mouseDown = false;
  float moveTuch = 3.0f;  // touch look sensitivity
  float sub = 0.1f;       // seconds between updates of a touch's reference position
  float tuchTime = 0.0f;
  glm::vec2 offset{0.0f};
  glm::vec2 old{0.0f};
  glm::vec2 newPos{0.0f};
  bool attacking = false;
  bool Fly = false;
  engine::Ref<engine::Collider> FlyCollider;
  engine::Ref<engine::SceneObject> Effect;
  float FlySpeed = 10.0f;
  float upForce = 0.0f;
  float downForce = 0.0f;
  float forwardForce = 0.0f;
  float lookSpeed = 8.0f;
  glm::vec3 targetDirection{0.0f};
  std::function<void()> actCommand;
  std::function<void()> backCommand;
  bool ikOff = false;
  engine::Ref<engine::SceneObject> QuestArrow;
  engine::Ref<ActTaskBase> actTask;
  float pathDis = 0.0f;
  engine::Ref<engine::AimIK> aimSolver;  // the player's upper-body aim
  engine::Ref<engine::RagdollController> puppet;  // the role's active ragdoll

  // The player's controls of this frame into the input record: keyboard or joystick to a
  // camera-relative move, mouse or finger drag to a look delta; the flight step while flying.
  void InputDir();
  // The drag of the first camera finger since its stored reference position.
  glm::vec2 TouchMove();
  // Makes chSc the joystick in use (the only one shown) with nothing carried over.
  void ChangeSc(ScrollCircle* chSc);
  void OnJump();
  void OnSprint();
  void OnAbility();
  // Attack stance: strafing, the weapon's upper-body layer, the target search.
  void OnReadyAttack();
  void StopAttack();
  // Animation events: the weapon's hit, its reload, the kick.
  void OnAttack();
  void OnRangedWeapon();
  void Ability();
  // Takes off (on the ground only) or, while flying, lands; callBalk after a take-off.
  void OnFly(std::function<void()> callBalk);
  void FlyDown();
  // Boarding Cc: the walk to its door, the seating on arrival, the walk given up.
  void OnUpCar();
  void UpCar();
  void OnStopUPCar();
  // Hands and feet on the vehicle's controls (animator layer 2 and the IK pass).
  void IKOff(bool OffOn);
  void UpCarIk();
  void DownCarIk();
  void OnIK();
  // The nearest active mission point into actTask, with the arrow shown while there is one.
  void TaskQuestArrow();
  engine::Animator* GetAnimtor() const;

 private:
  FacadeServices* Facade();
  void FlightStep();
};

}  // namespace game
