/*
 * Compares the weapon table that WeaponCatalogue::Fill puts into AnimatorStates::weaponSearch with
 * a second, hand-written copy of the balance values. The rows of that copy stand in the order of
 * the WeaponType values, so a row's index is cast to the enum to find its record. Further tests
 * check that the table is filled once until Reset empties it, and that look-ups through the facade
 * leave it unchanged and answer an unknown type with a zero record. A change of balance has to be
 * made both in the catalogue and here.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameFixture.h"
#include "game/core/AnimatorStates.h"
#include "game/facade/GameFacade.h"
#include "game/core/WeaponCatalogue.h"

using game::AnimatorStates;
using game::WeaponCatalogue;

namespace {

// The balance sheet as designed, one line per weapon type in value order.
struct Row {
  // The order of the members is the order of the values in each line of kRows, which are matched
  // by position alone. Moving a member without moving its column would shift values into the wrong
  // field, often without a compile error.
  const char* name;
  bool nearAttack;
  int attackType, weaponRechargeType, maxButtle, maxMagazineClip;
  float attack, attackDistance, searchDistance, attackSpeed;
  // Kept as a plain number; the record's own moreDamage is cast to int before the two are
  // compared.
  int moreDamage;
  float damageRange;
  int weaponPrice, initButtle, buyButtle, buttlePrice;
  float weaponVelocity;
  // Plain pointers keep a row a simple aggregate. A weapon without such a sound or effect has ""
  // here and not null, because the comparison reads the text.
  const char *skillDraw, *weaponSound, *RangedWeaponSound, *powerEffect, *buttleObj, *buttleEffect, *hitSound;
};

// Short names for paths that many rows share, so that the table fits one weapon to a line. A wrong
// path here fails in every row that uses it.
const char* const M4 = "attack/m4_shoot";
const char* const COLT = "attack/Colt45-rld";
const char* const CHOOSE = "attack/choosegun_d1";
const char* const SWING = "attack/emptyhit";
const char* const BULLET = "hit/bullet_hit_body01";
const char* const PUNCH = "hit/body_punch_impact_20_lt";
const char* const B2 = "hit/hitblood02";
const char* const B5 = "hit/hitblood05";
const char* const GUNFIRE = "effect/gunFire";
const char* const RPGFIRE = "effect/RPGFire";
const char* const SHOTFIRE = "effect/shotgunFire";
const char* const LAUNCHER = "bullet/Launcher_projectile";
const char* const ROCKET = "bullet/RPG Ammo";
const char* const BOOM = "effect/bobm";

// Index 0 is 格洛克手枪 and index 5 is AK47, as in WeaponType, so a new weapon belongs at the place of
// its enum value. A 29th row would not compile without a larger bound, while a missing one would
// leave the last row zeroed, with null texts. Reading the first row: maxButtle 17, maxMagazineClip
// 17, attack 5, attackDistance 20, searchDistance 20, attackSpeed 1.3, and later weaponPrice 210.
const Row kRows[28] = {
    {"格洛克手枪", false, 0, 1, 17, 17, 5, 20, 20, 1.3f, 0, 1, 210, 17, 17, 85, 500, "glock", M4, COLT, GUNFIRE, "", "", BULLET},
    {"马格南手枪", false, 0, 1, 8, 6, 13, 20, 20, 0.8f, 0, 1, 390, 12, 6, 120, 1000, "Magnum", M4, COLT, GUNFIRE, "", "", BULLET},
    {"沙漠之鹰", false, 0, 1, 14, 7, 15, 20, 20, 1, 0, 0.5f, 810, 14, 7, 245, 2000, "desert eagle", M4, COLT, GUNFIRE, "", "", BULLET},
    {"UZI微冲", false, 1, 1, 100, 100, 3, 20, 20, 2, 0, 0.5f, 1000, 100, 100, 125, 100, "uzi", M4, CHOOSE, GUNFIRE, "", "", BULLET},
    {"爆能手枪", false, 0, 1, 50, 50, 25, 20, 20, 1, 0, 1, 1650, 50, 25, 500, 100, "blaster", "attack/laserShot1", COLT, "effect/blaster", "", "", BULLET},
    {"AK47", false, 2, 1, 30, 30, 12, 30, 30, 6, 0, 0.5f, 2500, 30, 30, 300, 1000, "ak47", M4, CHOOSE, GUNFIRE, "", "", BULLET},
    {"M4A1步枪", false, 2, 1, 30, 30, 10, 30, 30, 10, 0, 0.5f, 2800, 30, 30, 250, 1000, "M4A1", M4, CHOOSE, GUNFIRE, "", "", BULLET},
    {"霰弹猎枪", false, 4, 1, 5, 5, 35, 20, 30, 0.8f, 1, 1, 1650, 5, 5, 500, 25000, "shotgun with wooden stock", "attack/shotgun", CHOOSE, SHOTFIRE, "", "", BULLET},
    {"短射猎枪", false, 2, 1, 2, 2, 50, 20, 30, 0.5f, 1, 5, 2250, 2, 2, 200, 25000, "shotgun", "attack/ShotgunBoosted5", COLT, SHOTFIRE, LAUNCHER, BOOM, BULLET},
    {"SPAS战斗霰弹枪", false, 4, 1, 6, 6, 35, 20, 30, 1, 1, 5, 3250, 6, 6, 600, 25000, "tactical shotgun", "attack/ShotgunBoosted5", COLT, SHOTFIRE, LAUNCHER, BOOM, BULLET},
    {"PKM", false, 2, 1, 250, 250, 15, 30, 30, 9, 0, 1, 12000, 250, 250, 2500, 1000, "PKM", M4, COLT, GUNFIRE, "", "", BULLET},
    {"榴弹发射器", false, 2, 1, 6, 6, 100, 50, 30, 0.8f, 2, 5, 9000, 6, 3, 300, 30000, "launcher", "attack/ShotgunBoosted5", COLT, RPGFIRE, LAUNCHER, BOOM, PUNCH},
    {"镭射枪", false, 3, 1, 100, 100, 20, 50, 50, 2, 3, 0.5f, 6600, 100, 100, 500, 100, "laser gun", "attack/laser-active", COLT, "effect/frostbeam", "", "", BULLET},
    {"磁轨炮", false, 2, 1, 5, 5, 100, 100, 100, 1.2f, 0, 0.5f, 5250, 5, 10, 375, 10000, "railgun", "attack/plasma", COLT, "effect/blaster_fast", "", "", BULLET},
    {"RPG火箭发射器", false, 5, 1, 1, 1, 100, 100, 100, 1, 2, 5, 4500, 1, 1, 300, 50000, "bazooka", "attack/Rocket Shot", COLT, RPGFIRE, ROCKET, BOOM, PUNCH},
    {"闪光枪", false, 5, 1, 4, 4, 100, 100, 100, 1.2f, 2, 5, 12000, 4, 4, 1200, 50000, "4x flare-gun", "attack/Rocket Shot", COLT, RPGFIRE, ROCKET, BOOM, PUNCH},
    {"加特林机枪", false, 6, 1, 200, 200, 20, 50, 50, 15, 0, 1, 30000, 200, 100, 1000, 1000, "minigun", M4, COLT, GUNFIRE, "", "", B5},
    {"接力棒", true, 8, 0, 0, 0, 20, 1.8f, 2, 0.5f, 1, 0, 250, 0, 0, 0, 500, "polise bat", SWING, "", "", "", "", PUNCH},
    {"球棒", true, 8, 0, 0, 0, 25, 1.8f, 2, 0.5f, 1, 0, 300, 0, 0, 0, 1000, "baseball-bat", SWING, "", "", "", "", PUNCH},
    {"小刀", true, 9, 0, 0, 0, 15, 1.5f, 2, 1, 0, 0, 350, 0, 0, 0, 1, "butterfly knife", SWING, "", "", "", "", B2},
    {"撬棍", true, 8, 0, 0, 0, 20, 1.8f, 2, 0.7f, 1, 0, 450, 0, 0, 0, 500, "crowbar", SWING, "", "", "", "", B5},
    {"高尔夫球棒", true, 8, 0, 0, 0, 30, 2, 2, 0.6f, 1, 0, 550, 0, 0, 0, 1000, "niblick", SWING, "", "", "", "", B5},
    {"刀", true, 9, 0, 0, 0, 20, 1.5f, 2, 0.8f, 0, 0, 350, 0, 0, 0, 1, "hunting knife", SWING, "", "", "", "", B2},
    {"斧", true, 8, 0, 0, 0, 50, 1.8f, 2, 0.5f, 1, 0, 700, 0, 0, 0, 2000, "fire axe", SWING, "", "", "", "", B5},
    {"脚", true, 0, 0, 0, 0, 50, 1.8f, 5, 0, 0, 0, 0, 0, 0, 0, 50000, "", SWING, "", "", "", "", PUNCH},
    {"飞机火箭弹", false, 5, 1, 999, 999, 100, 150, 150, 1, 2, 5, 4500, 1, 1, 300, 50000, "bazooka", "attack/Rocket Shot", COLT, RPGFIRE, ROCKET, BOOM, PUNCH},
    {"飞机机枪", false, 6, 1, 9999, 9999, 10, 70, 70, 9, 0, 1, 30000, 200, 100, 1000, 1000, "minigun", M4, COLT, GUNFIRE, "", "", B5},
    {"拳头", true, 7, 0, 0, 0, 1, 1.5f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 2000, "fist", SWING, "", "", "", "", ""},
};

class Catalogue : public gametest::GameTest {};

TEST_F(Catalogue, EveryRowMatchesTheBalanceSheetFieldByField) {
  ASSERT_TRUE(WeaponCatalogue::Fill());
  // With exactly 28 entries and each of the keys 0 to 27 found below, there is no room for a
  // record under another key.
  ASSERT_EQ(AnimatorStates::weaponSearch.size(), 28u);
  for (int k = 0; k < 28; ++k) {
    const Row& r = kRows[k];
    // The same checks run for 28 weapons, so a failure needs the index and name to tell which row
    // it belongs to.
    SCOPED_TRACE(std::to_string(k) + " " + r.name);
    auto it = AnimatorStates::weaponSearch.find(static_cast<AnimatorStates::WeaponType>(k));
    // Stops the test on a missing key, since the next line would otherwise dereference the end
    // iterator.
    ASSERT_NE(it, AnimatorStates::weaponSearch.end());
    const AnimatorStates::WeaponDetail& d = it->second;
    EXPECT_EQ(d.nearAttack, r.nearAttack);
    EXPECT_FALSE(d.use);
    EXPECT_EQ(d.attackType, r.attackType);
    EXPECT_EQ(d.weaponRechargeType, r.weaponRechargeType);
    EXPECT_EQ(d.weaponName, r.name);
    // The name is checked twice: against the sheet and against what AnimatorStates::Name gives for
    // the key, so record and enum cannot drift apart.
    EXPECT_EQ(d.weaponName, AnimatorStates::Name(it->first));
    EXPECT_EQ(d.skillDraw, r.skillDraw);
    EXPECT_EQ(d.weaponSound, r.weaponSound);
    EXPECT_EQ(d.RangedWeaponSound, r.RangedWeaponSound);
    EXPECT_EQ(d.maxButtle, r.maxButtle);
    EXPECT_EQ(d.maxMagazineClip, r.maxMagazineClip);
    // Exact comparison works for the floats because nothing is computed: both sides should hold
    // the same constant, such as 1.3f.
    EXPECT_EQ(d.attack, r.attack);
    EXPECT_EQ(d.attackDistance, r.attackDistance);
    EXPECT_EQ(d.searchDistance, r.searchDistance);
    EXPECT_EQ(d.attackSpeed, r.attackSpeed);
    EXPECT_EQ(static_cast<int>(d.moreDamage), r.moreDamage);
    EXPECT_EQ(d.damageRange, r.damageRange);
    EXPECT_EQ(d.weaponPrice, r.weaponPrice);
    EXPECT_EQ(d.initButtle, r.initButtle);
    EXPECT_EQ(d.buyButtle, r.buyButtle);
    EXPECT_EQ(d.buttlePrice, r.buttlePrice);
    EXPECT_EQ(d.weaponVelocity, r.weaponVelocity);
    EXPECT_EQ(d.powerEffect, r.powerEffect);
    EXPECT_EQ(d.buttleObj, r.buttleObj);
    EXPECT_EQ(d.buttleEffect, r.buttleEffect);
    EXPECT_EQ(d.hitSound, r.hitSound);
  }
}

TEST_F(Catalogue, FillsOnceAndASecondFillLeavesItAlone) {
  ASSERT_TRUE(WeaponCatalogue::Fill());
  // The planted 999 is a mark: if the second Fill wrote the table again, the attack would be back
  // at 12.
  AnimatorStates::weaponSearch[AnimatorStates::WeaponType::AK47].attack = 999;
  EXPECT_FALSE(WeaponCatalogue::Fill());
  EXPECT_EQ(AnimatorStates::weaponSearch.size(), 28u);
  EXPECT_EQ(AnimatorStates::weaponSearch[AnimatorStates::WeaponType::AK47].attack, 999);
  // Reset is what allows another Fill. It empties the table, and the next Fill brings back the 12
  // of the sheet in place of the planted value.
  WeaponCatalogue::Reset();
  EXPECT_TRUE(AnimatorStates::weaponSearch.empty());
  EXPECT_TRUE(WeaponCatalogue::Fill());
  EXPECT_EQ(AnimatorStates::weaponSearch[AnimatorStates::WeaponType::AK47].attack, 12);
}

TEST_F(Catalogue, LookUpsHandOutCopiesAndZeroForUnknownTypes) {
  // Nothing here calls Fill, because creating the facade fills the table.
  game::GameFacade* f = MakeFacade();
  auto magnum = f->GetWeaponDetail(AnimatorStates::WeaponType::马格南手枪);
  // 12 is initButtle for this weapon; its maxButtle is 8, the value that must still be in the
  // table after the local record is changed to 1.
  EXPECT_EQ(magnum.initButtle, 12);
  magnum.use = true;
  magnum.maxButtle = 1;
  EXPECT_FALSE(AnimatorStates::weaponSearch[AnimatorStates::WeaponType::马格南手枪].use);
  EXPECT_EQ(AnimatorStates::weaponSearch[AnimatorStates::WeaponType::马格南手枪].maxButtle, 8);

  // The last type has the value 27, so 28 is the first number without a record. The look-up
  // answers with a default record instead of failing, and callers can tell by the empty
  // weaponName.
  auto unknown = f->GetWeaponDetail(static_cast<AnimatorStates::WeaponType>(28));
  EXPECT_EQ(unknown, AnimatorStates::WeaponDetail{});
  EXPECT_TRUE(unknown.weaponName.empty());
  EXPECT_EQ(unknown.attack, 0.0f);
  // The scratch record follows the last look-up, including the zero one.
  EXPECT_EQ(f->weaponDetail, AnimatorStates::WeaponDetail{});
}

}  // namespace
