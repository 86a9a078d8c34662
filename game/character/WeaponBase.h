#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

class PlayerInfo;

// A weapon as its wielder sees it: which catalogue row it is, the role's own copy of that row (with
// the owned flag), the numbers the role reads when it readies, swaps or saves it, and the
// operations the role drives. The weapon itself, with its hit modes, is the combat library's
// Weapon, which sits above the role in the game's stack; the role reaches it through this base.
class WeaponBase : public engine::Component {
 public:
  WeaponBase();
  ~WeaponBase() override;

  AnimatorStates::WeaponType weaponType = AnimatorStates::WeaponType::格洛克手枪;
  engine::Ref<engine::SceneObject> effect;  // muzzle point, the player's aim IK aims with it
  AnimatorStates::WeaponDetail weaponDetail;  // the weapon's own copy of its catalogue row
  int maxButtle = 0;                          // reserve, cartridges not in the magazine
  int attackType = 0;      // written to the animator's "AttackType" when the role readies it
  float attackSpeed = 0.0f;  // the wielder's attack animation speed
  bool nearAttack = false;   // melee
  std::string weaponName;    // what the save file calls it

  // Binds the weapon to its wielder.
  virtual void Init(PlayerInfo* p) = 0;
  // The ammunition check before firing: true when the weapon can NOT fire.
  virtual bool TestButtle() = 0;
  // true: the weapon takes part in the attack (frame registry, beam shown); false: it stops.
  virtual void OffAttack(bool off) = 0;
  // One attack, on the attack event of the wielder's animation.
  virtual void EnterAttack() = 0;
  // The reload, on the reload event of the wielder's animation.
  virtual void OnRangedWeapon() = 0;
  // A single-target melee strike (the kick).
  virtual void OneEnemy() = 0;
};

}  // namespace game
