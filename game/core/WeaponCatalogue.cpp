/*
 * Builds the table of weapon types in AnimatorStates::weaponSearch, with one Add call for each
 * type. A row gives its figures as Numbers and its texts as Texts, and Add copies both into a
 * WeaponDetail stored under the type. Both groups are filled by position, so the member order of
 * the two structs is the column order of every row. Fill works only on an empty table; after Reset
 * it can build the rows anew.
 */
#include "game/core/WeaponCatalogue.h"

#include <string>

#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace game {

namespace {

using W = AnimatorStates::WeaponType;
using M = AnimatorStates::MoreDamageType;
using Detail = AnimatorStates::WeaponDetail;

// The glock row shows the order: 17 for maxButtle and maxMagazineClip, attack 5, both distances
// 20, attackSpeed 1.3, mode one, damageRange 1, weaponPrice 210, 17 for initButtle and buyButtle,
// buttlePrice 85, weaponVelocity 500. Many neighbours share a type, so two swapped values still
// compile.
struct Numbers {
  bool nearAttack;
  int attackType, weaponRechargeType, maxButtle, maxMagazineClip;
  float attack, attackDistance, searchDistance, attackSpeed;
  M moreDamage;
  float damageRange;
  int weaponPrice, initButtle, buyButtle, buttlePrice;
  float weaponVelocity;
};

// All seven are strings filled by position. Leaving one out of a row still compiles: the later
// ones move up and hitSound ends up empty, so a text that does not apply is written as "".
struct Texts {
  std::string skillDraw, weaponSound, RangedWeaponSound, powerEffect, buttleObj, buttleEffect, hitSound;
};

// Copies member by member, so a new column needs a member in one of the structs, a line here and a
// value in the rows. use is no column and starts false for every type.
void Add(W type, const Numbers& n, const Texts& t) {
  Detail d;
  d.nearAttack = n.nearAttack;
  d.use = false;
  d.attackType = n.attackType;
  d.weaponRechargeType = n.weaponRechargeType;
  // The name is derived from the type, so a row cannot disagree with its own key.
  d.weaponName = std::string(AnimatorStates::Name(type));
  d.skillDraw = t.skillDraw;
  d.weaponSound = t.weaponSound;
  d.RangedWeaponSound = t.RangedWeaponSound;
  d.maxButtle = n.maxButtle;
  d.maxMagazineClip = n.maxMagazineClip;
  d.attack = n.attack;
  d.attackDistance = n.attackDistance;
  d.searchDistance = n.searchDistance;
  d.attackSpeed = n.attackSpeed;
  d.moreDamage = n.moreDamage;
  d.damageRange = n.damageRange;
  d.weaponPrice = n.weaponPrice;
  d.initButtle = n.initButtle;
  d.buyButtle = n.buyButtle;
  d.buttlePrice = n.buttlePrice;
  d.weaponVelocity = n.weaponVelocity;
  d.powerEffect = t.powerEffect;
  d.buttleObj = t.buttleObj;
  d.buttleEffect = t.buttleEffect;
  d.hitSound = t.hitSound;
  AnimatorStates::weaponSearch.emplace(type, std::move(d));
}

// Sound paths below the sound folder.
const std::string kShoot = "attack/m4_shoot";
const std::string kColtReload = "attack/Colt45-rld";
const std::string kChooseGun = "attack/choosegun_d1";
const std::string kShotgun = "attack/shotgun";
const std::string kShotgunBoosted = "attack/ShotgunBoosted5";
const std::string kLaserShot = "attack/laserShot1";
const std::string kLaserActive = "attack/laser-active";
const std::string kPlasma = "attack/plasma";
const std::string kRocket = "attack/Rocket Shot";
// All melee rows, bare hands and the kick included, pass this as weaponSound and leave
// RangedWeaponSound empty.
const std::string kSwing = "attack/emptyhit";
// Used by the firearms except those in blast mode, which take kPunch, and the two minigun rows,
// which take kBlood5.
const std::string kBulletHit = "hit/bullet_hit_body01";
const std::string kPunch = "hit/body_punch_impact_20_lt";
const std::string kBlood2 = "hit/hitblood02";
const std::string kBlood5 = "hit/hitblood05";

}  // namespace

// The test is whether the table is empty, not whether it is complete: a single entry already
// present makes this return false and add nothing.
bool WeaponCatalogue::Fill() {
  if (!AnimatorStates::weaponSearch.empty()) return false;
  using P = ResoucePool;
  // Short names for the moreDamage column. spread is not tied to shotguns: the two bats, the
  // crowbar, the niblick and the axe use it as well.
  const M one = M::单一模式, spread = M::散弹枪模式, blast = M::炮弹爆破模式, beam = M::激光射线模式;

  // Firearms.
  Add(W::格洛克手枪, {false, 0, 1, 17, 17, 5, 20, 20, 1.3f, one, 1, 210, 17, 17, 85, 500},
      {"glock", kShoot, kColtReload, P::gunFire, "", "", kBulletHit});
  // The Magnum loads 12 rounds into a 6-round cylinder: that is how it was balanced.
  Add(W::马格南手枪, {false, 0, 1, 8, 6, 13, 20, 20, 0.8f, one, 1, 390, 12, 6, 120, 1000},
      {"Magnum", kShoot, kColtReload, P::gunFire, "", "", kBulletHit});
  // maxButtle 14 is two clips of 7. initButtle matches the full 14, while buyButtle is one clip.
  Add(W::沙漠之鹰, {false, 0, 1, 14, 7, 15, 20, 20, 1, one, 0.5f, 810, 14, 7, 245, 2000},
      {"desert eagle", kShoot, kColtReload, P::gunFire, "", "", kBulletHit});
  Add(W::UZI微冲, {false, 1, 1, 100, 100, 3, 20, 20, 2, one, 0.5f, 1000, 100, 100, 125, 100},
      {"uzi", kShoot, kChooseGun, P::gunFire, "", "", kBulletHit});
  Add(W::爆能手枪, {false, 0, 1, 50, 50, 25, 20, 20, 1, one, 1, 1650, 50, 25, 500, 100},
      {"blaster", kLaserShot, kColtReload, P::blaster, "", "", kBulletHit});
  // Against the M4A1 in the next row, attack is higher (12 to 10), attackSpeed lower (6 to 10) and
  // the price lower (2500 to 2800).
  Add(W::AK47, {false, 2, 1, 30, 30, 12, 30, 30, 6, one, 0.5f, 2500, 30, 30, 300, 1000},
      {"ak47", kShoot, kChooseGun, P::gunFire, "", "", kBulletHit});
  Add(W::M4A1步枪, {false, 2, 1, 30, 30, 10, 30, 30, 10, one, 0.5f, 2800, 30, 30, 250, 1000},
      {"M4A1", kShoot, kChooseGun, P::gunFire, "", "", kBulletHit});
  Add(W::霰弹猎枪, {false, 4, 1, 5, 5, 35, 20, 30, 0.8f, spread, 1, 1650, 5, 5, 500, 25000},
      {"shotgun with wooden stock", kShotgun, kChooseGun, P::shotgunFire, "", "", kBulletHit});
  // This row and the next differ from the wooden-stock shotgun in more than figures: they name a
  // buttleObj and a buttleEffect and have damageRange 5 instead of 1, while their mode is still
  // spread.
  Add(W::短射猎枪, {false, 2, 1, 2, 2, 50, 20, 30, 0.5f, spread, 5, 2250, 2, 2, 200, 25000},
      {"shotgun", kShotgunBoosted, kColtReload, P::shotgunFire, P::launcherButtle, P::bobm, kBulletHit});
  Add(W::SPAS战斗霰弹枪, {false, 4, 1, 6, 6, 35, 20, 30, 1, spread, 5, 3250, 6, 6, 600, 25000},
      {"tactical shotgun", kShotgunBoosted, kColtReload, P::shotgunFire, P::launcherButtle, P::bobm, kBulletHit});
  Add(W::PKM, {false, 2, 1, 250, 250, 15, 30, 30, 9, one, 1, 12000, 250, 250, 2500, 1000},
      {"PKM", kShoot, kColtReload, P::gunFire, "", "", kBulletHit});
  // The one firearm whose attackDistance (50) is larger than its searchDistance (30). It starts
  // with 6 rounds, and buyButtle is half of that.
  Add(W::榴弹发射器, {false, 2, 1, 6, 6, 100, 50, 30, 0.8f, blast, 5, 9000, 6, 3, 300, 30000},
      {"launcher", kShotgunBoosted, kColtReload, P::RPGFire, P::launcherButtle, P::bobm, kPunch});
  // The only row in beam mode, and the only one with attackType 3.
  Add(W::镭射枪, {false, 3, 1, 100, 100, 20, 50, 50, 2, beam, 0.5f, 6600, 100, 100, 500, 100},
      {"laser gun", kLaserActive, kColtReload, P::frostbeam, "", "", kBulletHit});
  // One railgun purchase gives 10 rounds although it holds 5.
  Add(W::磁轨炮, {false, 2, 1, 5, 5, 100, 100, 100, 1.2f, one, 0.5f, 5250, 5, 10, 375, 10000},
      {"railgun", kPlasma, kColtReload, P::blaster_fast, "", "", kBulletHit});
  Add(W::RPG火箭发射器, {false, 5, 1, 1, 1, 100, 100, 100, 1, blast, 5, 4500, 1, 1, 300, 50000},
      {"bazooka", kRocket, kColtReload, P::RPGFire, P::RPG, P::bobm, kPunch});
  // Shares attackType, sounds and effects with the bazooka above. Apart from its picture and price
  // it differs by holding 4 rounds instead of 1 and by attackSpeed 1.2 instead of 1.
  Add(W::闪光枪, {false, 5, 1, 4, 4, 100, 100, 100, 1.2f, blast, 5, 12000, 4, 4, 1200, 50000},
      {"4x flare-gun", kRocket, kColtReload, P::RPGFire, P::RPG, P::bobm, kPunch});
  Add(W::加特林机枪, {false, 6, 1, 200, 200, 20, 50, 50, 15, one, 1, 30000, 200, 100, 1000, 1000},
      {"minigun", kShoot, kColtReload, P::gunFire, "", "", kBlood5});

  // Melee weapons: no ammunition, no effects.
  Add(W::接力棒, {true, 8, 0, 0, 0, 20, 1.8f, 2, 0.5f, spread, 0, 250, 0, 0, 0, 500},
      {"polise bat", kSwing, "", "", "", "", kPunch});
  Add(W::球棒, {true, 8, 0, 0, 0, 25, 1.8f, 2, 0.5f, spread, 0, 300, 0, 0, 0, 1000},
      {"baseball-bat", kSwing, "", "", "", "", kPunch});
  // Both knives use attackType 9 and mode one, where the swung weapons around them use 8 and
  // spread.
  Add(W::小刀, {true, 9, 0, 0, 0, 15, 1.5f, 2, 1, one, 0, 350, 0, 0, 0, 1},
      {"butterfly knife", kSwing, "", "", "", "", kBlood2});
  Add(W::撬棍, {true, 8, 0, 0, 0, 20, 1.8f, 2, 0.7f, spread, 0, 450, 0, 0, 0, 500},
      {"crowbar", kSwing, "", "", "", "", kBlood5});
  Add(W::高尔夫球棒, {true, 8, 0, 0, 0, 30, 2, 2, 0.6f, spread, 0, 550, 0, 0, 0, 1000},
      {"niblick", kSwing, "", "", "", "", kBlood5});
  Add(W::刀, {true, 9, 0, 0, 0, 20, 1.5f, 2, 0.8f, one, 0, 350, 0, 0, 0, 1},
      {"hunting knife", kSwing, "", "", "", "", kBlood2});
  Add(W::斧, {true, 8, 0, 0, 0, 50, 1.8f, 2, 0.5f, spread, 0, 700, 0, 0, 0, 2000},
      {"fire axe", kSwing, "", "", "", "", kBlood5});
  // The kick has no picture (the weapon button skips it) and no fire rate of its own.
  Add(W::脚, {true, 0, 0, 0, 0, 50, 1.8f, 5, 0, one, 0, 0, 0, 0, 0, 50000},
      {"", kSwing, "", "", "", "", kPunch});

  // The aircraft's guns.
  Add(W::飞机火箭弹, {false, 5, 1, 999, 999, 100, 150, 150, 1, blast, 5, 4500, 1, 1, 300, 50000},
      {"bazooka", kRocket, kColtReload, P::RPGFire, P::RPG, P::bobm, kPunch});
  // Takes its texts from the minigun but needs its own entry for its figures: attack 10, distances
  // 70, attackSpeed 9 and 9999 rounds, against 20, 50, 15 and 200.
  Add(W::飞机机枪, {false, 6, 1, 9999, 9999, 10, 70, 70, 9, one, 1, 30000, 200, 100, 1000, 1000},
      {"minigun", kShoot, kColtReload, P::gunFire, "", "", kBlood5});

  // Bare hands: the only entry without a hit sound.
  Add(W::拳头, {true, 7, 0, 0, 0, 1, 1.5f, 0, 0.5f, one, 0, 0, 0, 0, 0, 2000},
      {"fist", kSwing, "", "", "", "", ""});
  return true;
}

// References into the table taken before this call no longer hold.
void WeaponCatalogue::Reset() { AnimatorStates::weaponSearch.clear(); }

}  // namespace game
