#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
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

class AIControllerBase;
class ActTaskBase;
class CarControllerBase;
class FacadeServices;
class PlayerController;
class RoleAIBase;
class ScrollCircle;
class WeaponBase;

// The role: what makes a scene object a character of the game, for the player and every computer
// character alike. Transform fields are held as references to their objects. This one class is
// declared here whole but defined across source files by concern (PlayerInfo.cpp for set-up and
// the frame step, PlayerInfoLife.cpp for life, damage, knock-back and death, PlayerInfoWeapons.cpp
// for the weapons list, then input and actions, flight, boarding), the project's one exception to
// one source file per class: the role is the hub every other part of a character reaches.
// Weapons, vehicles, the brain, the gunner and mission points live in libraries above this one, so
// the role holds them through their bases here (WeaponBase, CarControllerBase, ...).
//
// The role sits under its root object (the pooled object, `rootTransform`) beside its active
// ragdoll, never above it: the ragdoll's bodies must not move with the role.
class PlayerInfo : public engine::Component, public IUpdate {
 public:
  PlayerInfo();
  ~PlayerInfo() override;

  // ---- life, damage and weapons ----
  float maxHp = 100.0f;
  float hp = 100.0f;
  float hpRegain = 2.0f;  // per second, player only
  float power = 100.0f;   // stamina spent by sprinting
  // Group, starting weapon and melee weapon come with the character's template.
  AnimatorStates::RoleType roleType = AnimatorStates::RoleType::主角;
  AnimatorStates::WeaponType farweaponType = AnimatorStates::WeaponType::格洛克手枪;
  AnimatorStates::WeaponType nearWeaponType = AnimatorStates::WeaponType::拳头;
  bool DeaDying = false;  // dying, dead or despawned
  std::vector<engine::Ref<WeaponBase>> weapons;     // every weapon carried, the kick aside
  std::vector<engine::Ref<WeaponBase>> useWeapons;  // the ones owned, cycled by ChangeWeapon
  engine::Ref<WeaponBase> NowWeapon;
  engine::Ref<WeaponBase> legWeapon;  // the kick
  std::function<void(PlayerInfo*)> policeRole;  // called once when the role dies
  bool mainRole = false;
  bool AIOff = false;  // the brain moves the role (computer roles; the player walking to a car)
  engine::Ref<RoleAIBase> roleAi;
  engine::Ref<engine::Rigidbody> HitRig;  // the ragdoll body hits push (muscle 7)
  engine::Ref<engine::SceneObject> rootTransform;  // the object pooled and moved as a whole
  std::unique_ptr<AIControllerBase> AIWeapon;      // one per role, bound again at every set-up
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
  engine::Ref<engine::RagdollController> puppet;  // the role's active ragdoll

  // ---- set-up and frame ----
  // Set-up: before the first frame of a placed role, and again at every spawn from the pool and
  // every respawn.
  void Init();
  void OnUpdate() override;

  // ---- life and damage ----
  // Regeneration and stamina, every second for the player.
  void HpSuper();
  // Damage; the attacker may be absent. Damage to a role that is already dying is ignored.
  void VerdictDead(PlayerInfo* attacker, float damage);
  // Calls the allies within 30 m on this role's own layer into the fight against enemy.
  void SearchComrade(PlayerInfo* enemy);
  // Knock-back: the ragdoll takes over and an explosion force from attackPos throws it 0.1 s later.
  void Hit(float force, const glm::vec3& attackPos);
  void hitRig();
  // Knocked away, lying and getting up; every frame.
  void HitFar();
  void OpenPuppet();
  void ClosePuppet();
  // Ends the role's updates (death and despawn).
  void CloseRole();
  // Despawn of a computer role far away: back to the pool after 1 s.
  void RoleDelete();
  void SetSound(const std::string& soundName);
  void SetPolice(std::function<void(PlayerInfo*)> callbackPolic);
  void ResetDownStarCount();

  // ---- weapons ----
  // The player's owned weapons and their reserves from the save; an empty save keeps the defaults.
  void LoadUseWeapons();
  // The next owned weapon; nothing happens when none is owned.
  void ChangeWeapon();
  // The first owned weapon of that type, or null.
  WeaponBase* ExitWeapon(AnimatorStates::WeaponType weaponType);
  // A purchase: the carried weapon of that type becomes owned (and saved); null when none is carried.
  WeaponBase* AddUseWeapon(AnimatorStates::WeaponType weaponType);
  // The player's owned weapons into the save.
  void SaveWeapon();

  // ---- engine hooks ----
  void Start() override;
  // Off (in the pool, say) it leaves the frame registry; back on alive, it rejoins.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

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

  // ---- actions ----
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
  engine::Routine PuppetDisabled();
  // The fall and water checks of the one-second step.
  void FallCheck();
  // Death while walking to a vehicle: the walk ends as an abort would end it.
  void EndVehicleWalk();
  void Die(PlayerInfo* attacker);
  void StandWhereTheBodyLies(bool prone);
  void DropPickups();
  void UpdateDownStar(float dt);

  bool initDone_ = false;
  engine::RoutineId puppetRoutine_{};
};

}  // namespace game
