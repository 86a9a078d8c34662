#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class AudioSource;
class Collider;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace game {

class Beam;
class Buttle;
class CarCollider;
class CarControllerBase;
class FacadeServices;
class PlayerInfo;

// One weapon: a row of the weapon table turned into hits, held by a role (a hand weapon, a melee
// weapon, the kicking foot) or carried by a vehicle. The row's hit mode decides what one attack
// reaches: a ray, a cone, a projectile or a continuous beam; every hit goes to the victim's own
// damage operation. In the frame registry only while its wielder attacks (the beam ticks there).
class Weapon : public WeaponBase, public IUpdate {
 public:
  struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // always of unit length
  };

  Weapon();
  ~Weapon() override;

  float sound_Pitch = 1.0f;
  float hight = 2.0f;  // upward modifier of every push the weapon gives
  int nowButtle = 0;   // cartridges in the magazine
  int weaponRechargeType = 0;
  std::string skillDraw;
  int maxMagazineClip = 0;
  float attack = 0.0f;
  float attackDistance = 0.0f;
  int moreDamage = 0;
  float damageRange = 0.0f;
  engine::Ref<engine::SceneObject> skillObj;  // the beam object (beam mode), held from Init on
  float velocityDistance = 10.0f;  // push multiplier on bodies that are not roles
  engine::Ref<FacadeServices> facade;
  engine::Ref<PlayerInfo> player;  // the wielder (a vehicle gun's: the driver)
  engine::Ref<engine::AudioSource> audioSource;
  engine::RaycastHit hit;
  engine::Ref<PlayerInfo> enemy;
  Ray ray;  // the last aimed shot; the beam keeps firing along it
  engine::Ref<engine::SceneObject> buttleObj;
  engine::Ref<Buttle> buttle;
  int nearAttackIndex = 0;
  bool lightAttack = false;  // the beam runs
  engine::Ref<Beam> beam;
  engine::Ref<CarCollider> carController;
  float lightTime = 0.0f;
  std::vector<engine::Collider*> cel;
  engine::Ref<PlayerInfo> enemyPlayer;
  float viewAngle = 20.0f;  // full opening of the cone, degrees
  engine::Ref<CarControllerBase> car;

  // Takes its own copy of the catalogue row and the wielder's reserve: the table's for the player,
  // 9999 for everyone else (the player's set-up then puts the saved reserve in).
  void Init(PlayerInfo* p) override;
  bool TestButtle() override;
  void OffAttack(bool off) override;
  void EnterAttack() override;
  void OnRangedWeapon() override;
  void OneEnemy() override;
  // The cone: every role and body within reach and within viewAngle of the wielder's facing.
  void AngleAttack();
  // The shot's sound and muzzle flash.
  void SetSound();
  // The beam's ticks, about ten a second.
  void OnUpdate() override;

  // The damage a blow or a cone deals: the row's, raised by the player's damage skill (computer
  // roles' weapons are not raised by the player's skills).
  float SkilledDamage() const;

  void OnDestroy() override;

  // The angle in degrees between a direction from the shooter and its facing, as the cone and
  // the gunner measure it: arccos of the dot product, 1 radian when that is not a number.
  static float ConeAngle(const glm::vec3& d, const glm::vec3& forward);
  // The vehicle a ray, a cone or a blast met on this collider object: through the collider's
  // CarCollider relay when it has one (then *relay is set), else a vehicle on the object itself.
  static CarControllerBase* VehicleOf(engine::SceneObject* o, CarCollider** relay = nullptr);

 private:
  FacadeServices* Facade();
  glm::vec3 EffectPosition() const;  // the wielder's shooting origin
  glm::vec3 Forward() const;         // the wielder's facing
  void ShotA();
  // An explosion push on a body that is not a role, out from the point where the blow met it.
  void Push(engine::Rigidbody* body, const glm::vec3& at, float radius);
  void PlayOwn(const std::string& sound);
  void ShowBeam(bool on);
  void Launch();
  PlayerInfo* TargetOf() const;
};

}  // namespace game
