#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

class PlayerInfo;

// A weapon as its wielder sees it: which catalogue row it is, the role's own copy of that row (with
// the owned flag), the spare ammunition the save keeps, and the operations the role drives. The
// weapon itself, with its hit modes, is the combat library's Weapon, which sits above the role in
// the game's stack; the role reaches it through this base.
class WeaponBase : public engine::Component {
 public:
  WeaponBase();
  ~WeaponBase() override;

  AnimatorStates::WeaponType weaponType = AnimatorStates::WeaponType::格洛克手枪;
  engine::Ref<engine::SceneObject> effect;  // muzzle point; may be absent
  AnimatorStates::WeaponDetail weaponDetail;  // this weapon's own copy of its catalogue row
  int maxButtle = 0;                          // spare ammunition
  std::string weaponName;

  // Binds the weapon to its wielder.
  virtual void Init(PlayerInfo* p) = 0;
  // True when the weapon can NOT fire (also readies the animator's empty-magazine flags).
  virtual bool TestButtle() = 0;
  virtual void OffAttack(bool off) = 0;
  virtual void EnterAttack() = 0;
  virtual void OnRangedWeapon() = 0;
  virtual void OneEnemy() = 0;
};

}  // namespace game
