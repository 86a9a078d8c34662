// The weapon without the game's content: magazines and reload across the catalogue, the melee
// combo, the cone's angle, what a scan does at the wielder's own car, whose skill raises damage,
// the kill's rewards, shots at cars through their relay, and the beam's ticks and its pooled
// object.
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/CombatFixture.h"

namespace combattest {
namespace {

TEST_F(CombatTest, MagazinesAndReloadAcrossTheCatalogue) {
  struct Case {
    WT type;
    int magazine, reserve;            // as the player gets it
    int afterReload, reserveAfter;    // the magazine emptied, then one reload
  } cases[] = {
      {WT::格洛克手枪, 17, 17, 17, 0}, {WT::马格南手枪, 12, 8, 6, 2},      {WT::沙漠之鹰, 14, 14, 7, 7},
      {WT::UZI微冲, 100, 100, 100, 0}, {WT::爆能手枪, 50, 50, 50, 0},     {WT::AK47, 30, 30, 30, 0},
      {WT::M4A1步枪, 30, 30, 30, 0},   {WT::霰弹猎枪, 5, 5, 5, 0},        {WT::短射猎枪, 2, 2, 2, 0},
      {WT::SPAS战斗霰弹枪, 6, 6, 6, 0}, {WT::PKM, 250, 250, 250, 0},       {WT::榴弹发射器, 6, 6, 6, 0},
      {WT::镭射枪, 100, 100, 100, 0},  {WT::磁轨炮, 5, 5, 5, 0},          {WT::RPG火箭发射器, 1, 1, 1, 0},
      {WT::闪光枪, 4, 4, 4, 0},        {WT::加特林机枪, 200, 200, 200, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(AnimatorStates::Name(k.type)));
    Role p = Player({k.type});
    Role npc = MakeRole(RT::绿色_军人, {50.0f, 0.0f, 50.0f}, 0.0f, {k.type}, "soldier");
    Weapon* w = Arm(p, k.type);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nowButtle, k.magazine);
    EXPECT_EQ(w->maxButtle, k.reserve);
    EXPECT_EQ(Arm(npc, k.type)->maxButtle, 9999) << "a computer role never runs dry";
    EXPECT_FALSE(w->TestButtle());
    for (int i = 0; i < k.magazine; ++i) w->EnterAttack();
    EXPECT_EQ(w->nowButtle, 0);
    EXPECT_TRUE(w->TestButtle()) << "empty: the attack does nothing until the reload";
    w->EnterAttack();
    EXPECT_EQ(w->nowButtle, 0);
    w->OnRangedWeapon();
    EXPECT_EQ(w->nowButtle, k.afterReload);
    EXPECT_EQ(w->maxButtle, k.reserveAfter);
    w->OffAttack(false);
    S().Destroy(p.root);
    S().Destroy(npc.root);
    facade_->MainPlayer.reset();
    Frames(1);
  }
}

TEST_F(CombatTest, AReloadRefillsTheMagazineFromTheReserveAndLosesWhatWasLeft) {
  struct Case {
    int now, reserve, nowAfter, reserveAfter;
  } cases[] = {{0, 25, 25, 0}, {0, 0, 0, 0}, {5, 60, 30, 30}, {0, 30, 30, 0}, {0, -4, 0, 0}};
  Role p = Player({WT::AK47});
  Weapon* w = Arm(p, WT::AK47);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.now << " + " << k.reserve);
    w->nowButtle = k.now;
    w->maxButtle = k.reserve;
    w->OnRangedWeapon();
    EXPECT_EQ(w->nowButtle, k.nowAfter);
    EXPECT_EQ(w->maxButtle, k.reserveAfter);
  }
}

TEST_F(CombatTest, SuccessiveMeleeBlowsRunTheComboAndCountNoCartridges) {
  Role p = Player({WT::球棒});
  Weapon* bat = Arm(p, WT::球棒);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(bat->TestButtle());
    bat->EnterAttack();
    seen.push_back(bat->nearAttackIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(bat->nowButtle, 0);
}

TEST_F(CombatTest, APenetratingRangedWeaponSpendsACartridgeAndDoesNothingElse) {
  Role p = Player({WT::格洛克手枪});
  Role c = Civilian({0.0f, 0.0f, 5.0f});
  Weapon* w = Arm(p, WT::格洛克手枪);
  w->weaponDetail.moreDamage = AnimatorStates::MoreDamageType::穿透模式;
  w->EnterAttack();
  EXPECT_EQ(w->nowButtle, 16);
  EXPECT_FLOAT_EQ(c.info->hp, 1000.0f);
  EXPECT_TRUE(game::CombatLog::hits().empty());
}

TEST_F(CombatTest, TheConeAngleOfADirection) {
  struct Case {
    glm::vec3 d, forward;
    float degrees;
  } cases[] = {
      {{0, 0, 2}, {0, 0, 1}, 0.0f},
      {{1, 0, 1}, {0, 0, 1}, 45.0f},
      {{0, 0, -3}, {0, 0, 1}, 180.0f},
      {{0, 0, 0}, {0, 0, 1}, 90.0f},                // no direction at all: square to any facing
      {{0, 0, 1}, {0, 0, 1.0001f}, 57.29578f},      // arccos above 1 is not a number: one radian
  };
  for (const Case& k : cases) EXPECT_NEAR(Weapon::ConeAngle(k.d, k.forward), k.degrees, 1e-3f);
  EXPECT_GT(Weapon::ConeAngle({0, 0, 1}, {0, 0, 1.0001f}), 45.0f / 2.0f) << "outside a swing's cone";
}

// The player's own car in front of the muzzle hides nothing: the scan skips it and hits the
// civilian behind; a stranger's car in the cone takes the blast.
TEST_F(CombatTest, AConeSkipsTheWieldersOwnCarAndHitsWhatIsBehindIt) {
  Role p = Player({WT::霰弹猎枪});
  FakeCar* own = MakeCar({0.0f, 0.0f, 4.0f}, p.info, "own car");
  FakeCar* other = MakeCar({0.5f, 0.0f, 12.0f}, nullptr, "other car");
  Role c = Civilian({0.0f, 0.0f, 8.0f});
  Frames(1);
  Weapon* gun = Arm(p, WT::霰弹猎枪);
  gun->EnterAttack();
  EXPECT_TRUE(own->damage.empty());
  EXPECT_FLOAT_EQ(c.info->hp, 1000.0f - 35.0f);
  ASSERT_FALSE(other->damage.empty());
  EXPECT_FLOAT_EQ(other->damage.front(), 35.0f);
  EXPECT_EQ(other->attackers.front(), p.info);
  EXPECT_GE(other->sounds, 1);
}

// Skill points are the player's: they raise the player's blows and cones, never a computer role's.
TEST_F(CombatTest, TheDamageSkillRaisesOnlyThePlayersBlows) {
  struct Case {
    RT attacker;
    WT weapon;
    float damage;
  } cases[] = {
      {RT::主角, WT::球棒, 25.0f * 1.4f},      {RT::绿色_军人, WT::球棒, 25.0f},
      {RT::主角, WT::小刀, 15.0f * 1.4f},      {RT::绿色_军人, WT::小刀, 15.0f},
      {RT::主角, WT::霰弹猎枪, 35.0f * 1.4f},  {RT::绿色_军人, WT::霰弹猎枪, 35.0f},
      {RT::主角, WT::格洛克手枪, 5.0f},        {RT::绿色_军人, WT::格洛克手枪, 5.0f},  // aimed shots: never raised
  };
  facade_->userData.damage_Sp = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(AnimatorStates::Name(k.attacker)) + " " + std::string(AnimatorStates::Name(k.weapon)));
    Role a = MakeRole(k.attacker, glm::vec3(0.0f), 0.0f, {k.weapon}, "attacker");
    Role v = MakeRole(k.attacker == RT::主角 ? RT::灰色_平民 : RT::红色_乡下人, {0.0f, 0.0f, 1.2f}, 180.0f, {}, "victim");
    Arm(a, k.weapon)->EnterAttack();
    EXPECT_NEAR(v.info->maxHp - v.info->hp, k.damage, 1e-3f);
    S().Destroy(a.root);
    S().Destroy(v.root);
    facade_->MainPlayer.reset();
    Frames(1);
  }
}

TEST_F(CombatTest, APlayersKillingShotPaysExperienceAndWantedLevelAndIsLogged) {
  Role p = Player({WT::格洛克手枪});
  Role c = Civilian({0.0f, 0.0f, 6.0f});
  c.info->hp = 10.0f;
  Weapon* w = Arm(p, WT::格洛克手枪);
  const int exp = facade_->userData.Experience;
  w->EnterAttack();
  EXPECT_FALSE(c.info->DeaDying);
  w->EnterAttack();
  EXPECT_TRUE(c.info->DeaDying);
  EXPECT_EQ(facade_->userData.Experience, exp + 100);
  EXPECT_NEAR(facade_->userData.star, 0.05f, 1e-6f);
  const auto& hits = game::CombatLog::hits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].attacker, "主角");
  EXPECT_EQ(hits[0].victim, "灰色_平民");
  EXPECT_EQ(hits[0].weapon, "格洛克手枪");
  EXPECT_FLOAT_EQ(hits[0].damage, 5.0f);
  EXPECT_FALSE(hits[0].killed);
  EXPECT_TRUE(hits[1].killed);
  // A computer role's kill pays nothing.
  Role soldier = MakeRole(RT::绿色_军人, {10.0f, 0.0f, 0.0f}, 0.0f, {WT::格洛克手枪}, "soldier");
  Role red = MakeRole(RT::红色_乡下人, {10.0f, 0.0f, 6.0f}, 180.0f, {}, "red");
  red.info->hp = 5.0f;
  Arm(soldier, WT::格洛克手枪)->EnterAttack();
  EXPECT_TRUE(red.info->DeaDying);
  EXPECT_EQ(facade_->userData.Experience, exp + 100);
}

TEST_F(CombatTest, AShotAtACarGoesToTheCarThroughItsRelayUnlessTheCarIsWrecked) {
  Role p = Player({WT::格洛克手枪});
  FakeCar* car = MakeCar({0.0f, 0.0f, 10.0f});
  Frames(1);
  Weapon* w = Arm(p, WT::格洛克手枪);
  w->EnterAttack();
  ASSERT_EQ(car->damage.size(), 1u);
  EXPECT_FLOAT_EQ(car->damage[0], 5.0f);
  EXPECT_EQ(car->attackers[0], p.info);
  EXPECT_EQ(car->sounds, 1);
  car->carDaed = true;
  w->EnterAttack();
  EXPECT_EQ(car->damage.size(), 1u) << "a wreck takes no more damage from a shot";
  // The player's own car stops the shot.
  car->carDaed = false;
  car->playerInfo = p.info;
  w->EnterAttack();
  EXPECT_EQ(car->damage.size(), 1u);
}

TEST_F(CombatTest, ABeamTicksTenTimesASecondWhileItsWeaponIsRegistered) {
  Role p = Player({WT::镭射枪});
  Role c = Civilian({0.0f, 0.0f, 10.0f});
  Weapon* laser = Arm(p, WT::镭射枪);
  ASSERT_TRUE(laser->skillObj);
  engine::SceneObject* visual = laser->skillObj->transform()->Find("BeamVisual")->gameObject();
  EXPECT_FALSE(visual->activeSelf());
  laser->OffAttack(true);
  laser->EnterAttack();
  EXPECT_TRUE(visual->activeSelf());
  EXPECT_TRUE(laser->lightAttack);
  Seconds(1.0f);
  const float taken = 1000.0f - c.info->hp;
  EXPECT_GE(taken, 20.0f * 8);
  EXPECT_LE(taken, 20.0f * 10);
  EXPECT_NEAR(std::fmod(taken, 20.0f), 0.0f, 1e-3f) << "the row's damage each tick, no skill";
  ASSERT_TRUE(laser->beam);
  EXPECT_TRUE(engine::Mathf::VecEqual(laser->beam->target, c.info->PlayerCameraRoot->transform()->position()));
  const int resets = facade_->resets;
  laser->OffAttack(false);
  EXPECT_FALSE(visual->activeSelf());
  EXPECT_EQ(facade_->resets, resets + 1) << "the player's crosshair goes back";
  const float hp = c.info->hp;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(c.info->hp, hp);
}

// The beam object stays lent to its gun while hidden: the pool never hands it to a second gun.
TEST_F(CombatTest, EachLaserGunKeepsItsOwnBeamObject) {
  Role a = Player({WT::镭射枪});
  Role b = MakeRole(RT::绿色_军人, {5.0f, 0.0f, 0.0f}, 0.0f, {WT::镭射枪}, "soldier");
  Weapon* first = Arm(a, WT::镭射枪);
  Weapon* second = Arm(b, WT::镭射枪);
  first->OffAttack(false);
  second->OffAttack(false);
  ASSERT_TRUE(first->skillObj);
  ASSERT_TRUE(second->skillObj);
  EXPECT_NE(first->skillObj.get(), second->skillObj.get());
  engine::SceneObject* next = facade_->GetGameObject(game::ResoucePool::frostbeam);
  EXPECT_NE(next, first->skillObj.get());
  EXPECT_NE(next, second->skillObj.get());
  // A second set-up of the role (the next loan from the pool) keeps the same object.
  engine::SceneObject* held = second->skillObj.get();
  b.info->Init();
  EXPECT_EQ(second->skillObj.get(), held);
}

TEST_F(CombatTest, ABeamOnACarDamagesItAndAComputerRolesBeamKeepsItsEndOnScenery) {
  Role soldier = MakeRole(RT::绿色_军人, glm::vec3(0.0f), 0.0f, {WT::镭射枪}, "soldier");
  FakeCar* car = MakeCar({0.0f, 0.0f, 10.0f});
  engine::SceneObject* wall = S().CreateObject("Wall");
  wall->transform()->SetPosition({20.0f, 1.0f, 0.0f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 4.0f, 10.0f});
  Frames(1);
  Weapon* laser = Arm(soldier, WT::镭射枪);
  laser->OffAttack(true);
  laser->EnterAttack();
  Seconds(0.5f);
  ASSERT_FALSE(car->damage.empty());
  EXPECT_FLOAT_EQ(car->damage[0], 20.0f);
  EXPECT_NEAR(laser->beam->target.z, 9.1f, 0.05f) << "the end sits where the beam meets the car";
  // Turned to the wall: scenery, and no aim marker for a computer role, so the end stays put.
  const glm::vec3 before = laser->beam->target;
  soldier.info->transform()->SetRotation(engine::Mathf::Euler(0.0f, 90.0f, 0.0f));
  laser->EnterAttack();
  Seconds(0.5f);
  EXPECT_TRUE(engine::Mathf::VecEqual(laser->beam->target, before));
}

}  // namespace
}  // namespace combattest

namespace combattest {
namespace {

// Shots and blows at a role that is already down leave its capsule where it lies.
TEST_F(CombatTest, ShotsAtABodyThatIsDownDoNotSendItFlying) {
  struct Case {
    WT weapon;
    float distance;
  } cases[] = {{WT::加特林机枪, 8.0f}, {WT::霰弹猎枪, 6.0f}, {WT::撬棍, 1.2f}, {WT::小刀, 1.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(AnimatorStates::Name(k.weapon)));
    Role p = Player({k.weapon});
    Role c = Civilian({0.0f, 0.0f, k.distance});
    c.info->VerdictDead(nullptr, 5000.0f);
    Weapon* w = Arm(p, k.weapon);
    for (int i = 0; i < 5; ++i) w->EnterAttack();
    Frames(3);
    EXPECT_LT(glm::length(c.info->Rgbody->velocity()), 0.5f);
    S().Destroy(p.root);
    S().Destroy(c.root);
    facade_->MainPlayer.reset();
    Frames(1);
  }
}

}  // namespace
}  // namespace combattest
