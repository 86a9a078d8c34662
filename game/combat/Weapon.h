#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"

namespace game {

class FacadeServices;
class PlayerInfo;

// One weapon: a row of the weapon table turned into hits, held by a role (a hand weapon, a melee
// weapon, the kicking foot) or carried by a vehicle.
class Weapon : public WeaponBase {
 public:
  Weapon();
  ~Weapon() override;

  float sound_Pitch = 1.0f;
  float hight = 2.0f;
  int nowButtle = 0;
  int weaponRechargeType = 0;
  std::string skillDraw;
  int maxMagazineClip = 0;
  float attack = 0.0f;
  float attackDistance = 0.0f;
  int moreDamage = 0;
  float damageRange = 0.0f;
  float velocityDistance = 10.0f;
  engine::Ref<FacadeServices> facade;
  engine::Ref<PlayerInfo> player;
  float viewAngle = 20.0f;

  // Takes its own copy of the catalogue row and the wielder's reserve: the table's for the player,
  // 9999 for everyone else (the player's set-up then puts the saved reserve in).
  void Init(PlayerInfo* p) override;
  bool TestButtle() override;
  void OffAttack(bool off) override;
  void EnterAttack() override;
  void OnRangedWeapon() override;
  void OneEnemy() override;
};

}  // namespace game
