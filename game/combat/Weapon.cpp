#include "game/combat/Weapon.h"

#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"

namespace game {

Weapon::Weapon() = default;
Weapon::~Weapon() = default;

void Weapon::Init(PlayerInfo* p) {
  FacadeServices* f = FacadeServices::Instance();
  facade = f;
  player = p;
  auto found = AnimatorStates::weaponSearch.find(weaponType);
  weaponDetail = f ? f->GetWeaponDetail(weaponType)
                   : (found != AnimatorStates::weaponSearch.end() ? found->second : AnimatorStates::WeaponDetail{});
  attackType = weaponDetail.attackType;
  weaponRechargeType = weaponDetail.weaponRechargeType;
  weaponName = weaponDetail.weaponName;
  skillDraw = weaponDetail.skillDraw;
  maxMagazineClip = weaponDetail.maxMagazineClip;
  attack = weaponDetail.attack;
  attackDistance = weaponDetail.attackDistance;
  attackSpeed = weaponDetail.attackSpeed;
  moreDamage = static_cast<int>(weaponDetail.moreDamage);
  damageRange = weaponDetail.damageRange;
  nearAttack = weaponDetail.nearAttack;
  maxButtle = p && p->mainRole ? weaponDetail.maxButtle : 9999;
  nowButtle = weaponDetail.initButtle;
}

// Unbuilt (listed in the README): the hit modes, the magazine and the effects.
bool Weapon::TestButtle() { return false; }
void Weapon::OffAttack(bool) {}
void Weapon::EnterAttack() {}
void Weapon::OnRangedWeapon() {}
void Weapon::OneEnemy() {}

}  // namespace game
