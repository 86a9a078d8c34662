// The role's life: set-up, regeneration, damage and death with the player's rewards, the wanted
// level's hold and decay, the alarm to allies, the end of a role and its registration under the
// pool, and the weapons list. Knock-back and the ragdoll need the real character: they are tested
// with the templates (tests/content/character).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/AIControllerBase.h"
#include "game/character/RoleLifeFixture.h"
#include "game/touch/ScrollCircle.h"

namespace rolelife {
namespace {

// ---- set-up ----

TEST_F(RoleLifeTest, SetUpGivesAComputerRoleItsFullHealthAndThePlayerItsSavedLife) {
  // Saved values go in before the player exists, because its set-up copies them. The star is
  // different: it starts at 0.6 here and set-up is expected to clear it.
  facade_->userData.MaxHP = 150;
  facade_->userData.power = 80;
  facade_->userData.hpRegain = 4;
  facade_->userData.star = 0.6f;
  // BuildRole runs no frame, which leaves room to change the fields first. Health of 3 must then
  // rise to the maximum of 60, and power of 7 to 100.
  Role c = BuildRole(S(), RT::灰色_平民, false, "civilian");
  c.info->maxHp = 60.0f;
  c.info->hp = 3.0f;
  c.info->power = 7.0f;
  // Runs one frame, which sets up the civilian built above as well as the player.
  Role p = Player();
  Frames(1);
  EXPECT_FLOAT_EQ(c.info->hp, 60.0f);
  EXPECT_FLOAT_EQ(c.info->power, 100.0f);
  EXPECT_FLOAT_EQ(p.info->maxHp, 150.0f);
  EXPECT_FLOAT_EQ(p.info->hp, 150.0f);
  EXPECT_FLOAT_EQ(p.info->power, 80.0f);
  EXPECT_FLOAT_EQ(p.info->hpRegain, 4.0f);
  EXPECT_FLOAT_EQ(facade_->userData.star, 0.0f);
  EXPECT_EQ(facade_->MainPlayer.get(), p.info);
  EXPECT_EQ(p.info->rootTransform.get(), p.root);
  EXPECT_TRUE(p.info->audioSource);
  EXPECT_TRUE(p.info->audioLeg);
  EXPECT_NE(p.info->audioSource.get(), p.info->audioLeg.get()) << "footsteps must not cut the voice short";
  EXPECT_TRUE(p.info->AIWeapon);
}

TEST_F(RoleLifeTest, ThePlayerAboveLevelOneStartsAtTheRespawnPoint) {
  // At level 1 the player stays at (3, 0, 4); at level 2 it is moved to the marker at (20, 0, -5),
  // about 19 m away, so the two outcomes cannot be confused.
  struct Case {
    int leave;
    bool atRespawn;
  } cases[] = {{1, false}, {2, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.leave);
    facade_->userData.Leave = k.leave;
    Role p = Player({3.0f, 0.0f, 4.0f});
    const glm::vec3 at = p.info->transform()->position();
    EXPECT_EQ(glm::distance(at, resetPos_->transform()->position()) < 0.01f, k.atRespawn) << at.x << " " << at.z;
    EXPECT_EQ(glm::distance(at, glm::vec3(3.0f, 0.0f, 4.0f)) < 0.01f, !k.atRespawn);
    S().Destroy(p.root);
    // Cleared by hand so the next case starts without a main player.
    facade_->MainPlayer.reset();
  }
}

TEST_F(RoleLifeTest, SetUpHoldsTheStartingWeaponOwnsTheMeleeOneAndFindsTheKick) {
  struct Case {
    bool hidden;
  } cases[] = {{false}, {true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hidden);
    // Set before the role's first frame, since set-up decides whether the held weapon is shown.
    facade_->hiddenAttack = k.hidden;
    Role r = BuildRole(S(), RT::蓝色_警察, false, "police");
    r.info->farweaponType = WT::格洛克手枪;
    r.info->nearWeaponType = WT::接力棒;
    // The rifle is added first although the role does not own it, so a set-up that simply took the
    // first weapon would fail.
    FakeWeapon* rifle = AddWeapon(r, WT::AK47);
    FakeWeapon* baton = AddWeapon(r, WT::接力棒);
    FakeWeapon* pistol = AddWeapon(r, WT::格洛克手枪);
    FakeWeapon* kick = AddWeapon(r, WT::脚);
    Frames(1);
    // Four weapons were added, but the kick is kept apart in legWeapon and does not count among
    // the carried ones.
    ASSERT_EQ(r.info->weapons.size(), 3u);
    EXPECT_EQ(r.info->NowWeapon.get(), pistol);
    // The place among the carried weapons, which are rifle, baton, pistol. In the owned list the
    // pistol would be at 1.
    EXPECT_EQ(r.info->weaponIndex, 2);
    EXPECT_EQ(r.info->legWeapon.get(), kick);
    // Owned weapons keep the carried order with the rifle left out: baton, then pistol.
    ASSERT_EQ(r.info->useWeapons.size(), 2u);
    EXPECT_EQ(r.info->useWeapons[0].get(), baton);
    EXPECT_EQ(r.info->useWeapons[1].get(), pistol);
    EXPECT_TRUE(pistol->weaponDetail.use);
    EXPECT_TRUE(baton->weaponDetail.use);
    EXPECT_FALSE(rifle->weaponDetail.use);
    EXPECT_EQ(pistol->gameObject()->activeSelf(), !k.hidden) << "combat hidden: nothing shows";
    EXPECT_FALSE(rifle->gameObject()->activeSelf());
    EXPECT_FALSE(baton->gameObject()->activeSelf());
    for (FakeWeapon* w : {rifle, baton, pistol, kick}) {
      EXPECT_EQ(w->inits, 1);
      EXPECT_EQ(w->wielder, r.info);
    }
    // Its own kick: no ray object of its own.
    EXPECT_EQ(r.obj->transform()->Find("attackRay"), nullptr);
    facade_->hiddenAttack = false;
    S().Destroy(r.root);
  }
}

TEST_F(RoleLifeTest, ARoleWithoutAFootKicksFromARayHalfAMetreUpMadeOnce) {
  // This civilian is given no weapons at all, so set-up has to make the kick itself.
  Role r = Civilian();
  engine::Transform* ray = r.obj->transform()->Find("attackRay");
  ASSERT_NE(ray, nullptr);
  EXPECT_EQ(ray->localPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
  auto* kick = ray->gameObject()->GetComponent<game::WeaponBase>();
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->weaponType, WT::脚);
  EXPECT_EQ(r.info->legWeapon.get(), kick);
  EXPECT_EQ(r.info->effectPos.get(), ray->gameObject());
  EXPECT_EQ(kick->weaponName, "脚") << "initialised from the catalogue";
  // A second set-up (the next loan from the pool) finds that kick.
  r.info->Init();
  // Counts children by name: a set-up that made a new ray on each loan would give 2 here.
  int rays = 0;
  for (engine::Transform* c : r.obj->transform()->children()) rays += c->gameObject()->name == "attackRay";
  EXPECT_EQ(rays, 1);
  EXPECT_EQ(r.info->legWeapon.get(), kick);
}

// ---- regeneration and stamina ----

TEST_F(RoleLifeTest, RegenerationStopsAtMaxHp) {
  // The maximum is 100, so 99 + 2 = 101 and 97.5 + 5 = 102.5 are both cut to 100, while 50 + 2 =
  // 52 passes unchanged.
  struct Case {
    float hp, regain, after;
  } cases[] = {{50.0f, 2.0f, 52.0f}, {99.0f, 2.0f, 100.0f}, {100.0f, 2.0f, 100.0f}, {97.5f, 5.0f, 100.0f}};
  Role p = Player();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hp);
    p.info->hp = k.hp;
    p.info->hpRegain = k.regain;
    // Calling the tick directly applies it exactly once, with no frame run that could add another.
    p.info->HpSuper();
    EXPECT_FLOAT_EQ(p.info->hp, k.after);
  }
}

// A tick moves stamina by 5 either way. It is spent when sprint is on and the role is moving;
// otherwise it refills, so 98 + 5 = 103 is cut to 100. At 0 a sprinting role spends nothing more
// and loses its sprint flag instead.
TEST_F(RoleLifeTest, StaminaRefillsUnlessSprintingAndRunsOutIntoABreath) {
  struct Case {
    bool sprint, moving;
    float power, after;
    bool sprintAfter;
  } cases[] = {
      {false, true, 50.0f, 55.0f, false},  // walking refills
      {true, false, 50.0f, 55.0f, true},   // sprint on but standing still refills
      {false, false, 100.0f, 100.0f, false},  // full
      {false, false, 98.0f, 100.0f, false},   // never above the saved maximum
      {true, true, 50.0f, 45.0f, true},    // sprinting spends
      {true, true, 0.0f, 0.0f, false},     // out of breath: sprint off
  };
  Role p = Player();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.sprint << k.moving << k.power);
    // The whole state is rewritten for each case, because the tick itself can switch sprint off
    // and the change would carry over.
    p.info->state.sprint = k.sprint;
    p.info->state.move = k.moving ? glm::vec3(0.0f, 0.0f, 0.8f) : glm::vec3(0.0f);
    p.info->power = k.power;
    p.info->HpSuper();
    EXPECT_FLOAT_EQ(p.info->power, k.after);
    EXPECT_EQ(p.info->state.sprint, k.sprintAfter);
  }
}

TEST_F(RoleLifeTest, EachRespawnKeepsOneRegenerationTick) {
  Role p = Player();
  // Two respawns on top of the first set-up.
  p.info->Init();
  p.info->Init();
  // Three ticks running side by side would give about 50 + 3 * 10 = 80 after five seconds. The
  // margin below allows for one tick of 2 falling on either side of the end.
  p.info->hp = 50.0f;
  Seconds(5.0f);
  // Five ticks of 2 (the first a second after the last set-up), not three times as many.
  EXPECT_NEAR(p.info->hp, 60.0f, 2.01f);
  EXPECT_LT(p.info->hp, 63.0f);
}

// ---- damage and death ----

TEST_F(RoleLifeTest, DamageKillsWhenHpReachesZeroExactly) {
  // Against 60 health, 59.9 leaves a sliver and the role lives, while 60 leaves exactly zero and
  // kills. A blow of 0 must not kill.
  struct Case {
    float damage;
    bool dies;
  } cases[] = {{59.9f, false}, {60.0f, true}, {500.0f, true}, {0.0f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.damage);
    Role c = Civilian();
    c.info->maxHp = 60.0f;
    // MakeRole has already set the role up with its earlier maximum; this second set-up fills
    // health to the new 60.
    c.info->Init();
    c.info->VerdictDead(nullptr, k.damage);
    EXPECT_EQ(c.info->DeaDying, k.dies);
    EXPECT_EQ(facade_->IsRegistered(c.info), !k.dies) << "a dead role no longer updates";
    EXPECT_EQ(facade_->IsRegistered(c.pc), !k.dies);
    S().Destroy(c.root);
  }
}

TEST_F(RoleLifeTest, OnlyAKillByThePlayerPaysAndEveryOneOfThemDoes) {
  struct Case {
    const char* by;
    int experience;
    float star;
    size_t taskCalls;
  } cases[] = {{"player", 100, 0.05f, 2}, {"civilian", 0, 0.0f, 0}, {"nobody", 0, 0.0f, 0}};
  Role p = Player({0.0f, 0.0f, -20.0f});
  Role other = Civilian({20.0f, 0.0f, 0.0f}, "other");
  facade_->userData.nowTaskTitle = {"杀手", "清道夫"};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.by);
    facade_->userData.Experience = 0;
    facade_->userData.star = 0.0f;
    facade_->taskKills.clear();
    PlayerInfo* attacker = std::string(k.by) == "player" ? p.info : std::string(k.by) == "civilian" ? other.info : nullptr;
    for (int i = 0; i < 3; ++i) {
      // Earlier bodies are still out on loan, as no frames run here, so each victim is a different
      // copy, placed 1 m behind the last.
      Role c = Borrowed({0.0f, 0.0f, 5.0f + static_cast<float>(i)});
      ASSERT_TRUE(c.info);
      c.info->VerdictDead(attacker, 1000.0f);
      ASSERT_TRUE(c.info->DeaDying);
    }
    EXPECT_EQ(facade_->userData.Experience, 3 * k.experience);
    EXPECT_NEAR(facade_->userData.star, 3.0f * k.star, 1e-5f);
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(facade_->taskKills.size(), 3 * k.taskCalls);
    if (k.taskCalls) {
      EXPECT_EQ(facade_->taskKills[0].first, "杀手");
      EXPECT_EQ(facade_->taskKills[1].first, "清道夫");
      EXPECT_EQ(facade_->taskKills[0].second, RT::灰色_平民);
    }
  }
}

TEST_F(RoleLifeTest, AboutAFifthOfThePlayersKillsDropAmmunitionBesideAndMoneyUnderTheBody) {
  Role p = Player({0.0f, 0.0f, -20.0f});
  // Held by reference so the lists also show copies made by later drops. The lookup throws on an
  // absent key, so the pool must have both lists before the first drop.
  const auto& bullets = facade_->pool->poolList.at(game::ResoucePool::Bullets);
  const auto& money = facade_->pool->poolList.at(game::ResoucePool::Money);
  const int kills = 300;
  std::vector<int> kinds;
  for (int i = 0; i < kills; ++i) {
    Role c = Borrowed({0.0f, 0.0f, 5.0f});
    c.info->VerdictDead(p.info, 1000.0f);
    // Back to the pool at once, so the next loan may take the same copy.
    facade_->SetGameObject(c.root);
  }
  int dropped = 0;
  for (const auto& o : bullets) {
    auto* prop = o->GetComponent<FakeProp>();
    // Set-ups are added up instead of counting copies, since one copy may serve several drops.
    dropped += prop->inits;
    if (prop->inits) {
      EXPECT_EQ(prop->timed, prop->inits);
      const int kind = static_cast<int>(prop->propType);
      // The kind has to be chosen at each drop: it is checked against the range 2 to 15.
      EXPECT_GE(kind, 2);
      EXPECT_LE(kind, 15);
      kinds.push_back(kind);
    }
  }
  int paid = 0;
  for (const auto& o : money) paid += o->GetComponent<FakeProp>()->inits;
  EXPECT_EQ(paid, dropped) << "ammunition and money drop together";
  // With 300 kills a fifth is 60 drops. The limits work out at 36 and 84, wide enough for chance
  // but far from none or all.
  EXPECT_GT(dropped, kills * 12 / 100);
  EXPECT_LT(dropped, kills * 28 / 100);
  // The last drop lies where its role fell: 2 m to the right of the body (the body faces +Z).
  engine::SceneObject* lastAmmo = nullptr;
  for (const auto& o : bullets)
    if (o->activeSelf()) lastAmmo = o.get();
  ASSERT_NE(lastAmmo, nullptr);
  // Each body fell at x = 0, so the expected x is 2 whichever active copy the loop ended on.
  EXPECT_NEAR(lastAmmo->transform()->position().x, 2.0f, 1e-3f);
}

TEST_F(RoleLifeTest, DeathOfAComputerRoleCallsThePoliceOnceDropsItsDriverAndGoesBackToThePoolIn20Seconds) {
  Role c = Borrowed();
  ASSERT_TRUE(c.info);
  int called = 0;
  PlayerInfo* calledWith = nullptr;
  c.info->SetPolice([&](PlayerInfo* r) {
    ++called;
    calledWith = r;
  });
  auto* car = S().CreateObject("car")->AddComponent<FakeCar>();
  // Cc is set while isCar keeps its set-up value, which is how a seated role looks. A role still
  // walking to the door has isCar true and is not put out.
  c.info->Cc = car;
  auto* brain = c.obj->AddComponent<FakeBrain>();
  c.info->roleAi = brain;
  c.info->state.move = {1.0f, 0.0f, 0.0f};
  c.info->state.jump = true;
  c.info->VerdictDead(nullptr, 1000.0f);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(calledWith, c.info);
  // Death empties the callback after calling it, which keeps the police from being called twice
  // for one role.
  EXPECT_FALSE(c.info->policeRole);
  EXPECT_EQ(car->roleDowns, 1);
  EXPECT_EQ(brain->closes, 1);
  EXPECT_EQ(c.info->state.move, glm::vec3(0.0f));
  EXPECT_FALSE(c.info->state.jump);
  // The two waits bracket the 20 seconds: still there at 19.5, gone at 20.5.
  Seconds(19.5f);
  EXPECT_TRUE(c.root->activeSelf());
  Seconds(1.0f);
  EXPECT_FALSE(c.root->activeSelf());
  EXPECT_EQ(facade_->deadPanels, 0);
}

TEST_F(RoleLifeTest, ThePlayersDeathOpensTheDeathPanelAndResetsItsStick) {
  Role p = Player();
  engine::SceneObject* stickObj = S().CreateObject("stick");
  auto* stick = stickObj->AddComponent<game::ScrollCircle>();
  // The stick and the look start away from zero so that their reset can be seen.
  stick->inputValue = {0.5f, 0.5f};
  p.info->nowSroll = stick;
  p.info->state.mouseLook = {3.0f, 1.0f};
  // Twenty more than the health left, so health ends at -20. That value is not cut to zero, and
  // the last check uses it to show that no regeneration tick ran.
  p.info->VerdictDead(nullptr, p.info->hp + 20.0f);
  EXPECT_TRUE(p.info->DeaDying);
  EXPECT_EQ(facade_->deadPanels, 1);
  EXPECT_EQ(stick->inputValue, glm::vec2(0.0f));
  EXPECT_EQ(p.info->state.mouseLook, glm::vec2(0.0f));
  // Longer than the 20 seconds after which a dead computer role goes back to the pool.
  Seconds(25.0f);
  EXPECT_TRUE(p.root->activeSelf()) << "the player is never handed to the pool";
  EXPECT_FLOAT_EQ(p.info->hp, -20.0f) << "no healing while waiting for the respawn";
}

TEST_F(RoleLifeTest, DamageToARoleAlreadyDyingChangesNothing) {
  Role p = Player({0.0f, 0.0f, -20.0f});
  Role c = Borrowed();
  int called = 0;
  c.info->SetPolice([&](PlayerInfo*) { ++called; });
  auto* car = S().CreateObject("car")->AddComponent<FakeCar>();
  // The first blow kills and pays 100 experience and 0.05 star. The totals below must stay at one
  // kill's worth, not two or three.
  c.info->VerdictDead(p.info, 1000.0f);
  c.info->Cc = car;  // a body the second blow would find in a seat
  // Taken after the killing blow, so the later blows of 50 would show as a difference.
  const float hp = c.info->hp;
  // The body is run over, shot again, kicked.
  c.info->VerdictDead(p.info, 50.0f);
  c.info->VerdictDead(nullptr, 50.0f);
  EXPECT_EQ(facade_->userData.Experience, 100);
  EXPECT_NEAR(facade_->userData.star, 0.05f, 1e-6f);
  EXPECT_EQ(car->roleDowns, 0);
  EXPECT_FLOAT_EQ(c.info->hp, hp);
  EXPECT_EQ(called, 1);
}

// Both ways out of boarding must leave the same clean state: controls returned, both commands
// emptied and the car forgotten, without RoleDownCar being called on it.
TEST_F(RoleLifeTest, DeathAndSetUpEndAWalkToAVehicle) {
  struct Case {
    const char* how;
  } cases[] = {{"death"}, {"set-up"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    Role p = Player();
    auto* car = S().CreateObject("car")->AddComponent<FakeCar>();
    // Walking to the door, as boarding leaves the role.
    p.info->Cc = car;
    p.info->AIOff = true;
    p.pc->isCar = true;
    // Empty lambdas still make the two functions non-empty, so the test can tell that they were
    // cleared.
    p.info->actCommand = [] {};
    p.info->backCommand = [] {};
    if (std::string(k.how) == "death")
      p.info->VerdictDead(nullptr, 1000.0f);
    else
      p.info->Init();
    EXPECT_FALSE(p.info->AIOff) << "the player's controls come back";
    EXPECT_FALSE(p.info->actCommand);
    EXPECT_FALSE(p.info->backCommand);
    EXPECT_FALSE(p.info->Cc);
    EXPECT_FALSE(p.pc->isCar);
    EXPECT_EQ(car->roleDowns, 0) << "never seated, so never put out";
    S().Destroy(p.root);
    facade_->MainPlayer.reset();
  }
}

// The counterpart of the walk above: Cc is set but isCar is not, so the role counts as seated and
// the car is told once.
TEST_F(RoleLifeTest, DeathInASeatPutsTheDriverOut) {
  Role p = Player();
  auto* car = S().CreateObject("car")->AddComponent<FakeCar>();
  p.info->Cc = car;
  p.info->VerdictDead(nullptr, 1000.0f);
  EXPECT_EQ(car->roleDowns, 1);
}

// ---- the wanted level ----

TEST_F(RoleLifeTest, AHitByThePlayerHoldsTheWantedLevelFor180SecondsThenItFallsByAStepEvery3Seconds) {
  struct Case {
    bool lethal;
  } cases[] = {{false}, {true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lethal);
    Role p = Player({0.0f, 0.0f, -20.0f});
    Role c = Borrowed();
    c.info->VerdictDead(p.info, k.lethal ? 1000.0f : 1.0f);
    // Assigned after the hit because a lethal one adds 0.05 itself; both cases then count down
    // from 0.3.
    const float start = facade_->userData.star = 0.3f;
    EXPECT_TRUE(p.info->downStar);
    Seconds(179.0f);
    EXPECT_FLOAT_EQ(facade_->userData.star, start);
    // Brings the total to 183.2 s: 180 s of hold, 3 s to the first step and a little slack. The
    // next wait ends at 186.2 s, just past the second step.
    Seconds(1.0f + 3.0f + 0.2f);
    EXPECT_NEAR(facade_->userData.star, start - 0.05f, 1e-5f);
    Seconds(3.0f);
    EXPECT_NEAR(facade_->userData.star, start - 0.10f, 1e-5f);
    // A new hit holds it again.
    Role d = Borrowed({1.0f, 0.0f, 5.0f});
    // One point of damage does not kill, so the hold starts again without anything being added to
    // the star.
    d.info->VerdictDead(p.info, 1.0f);
    const float held = facade_->userData.star;
    Seconds(170.0f);
    EXPECT_FLOAT_EQ(facade_->userData.star, held);
    // Down to nothing, and no further.
    Seconds(10.0f + 3.0f * 6.0f + 1.0f);
    EXPECT_FLOAT_EQ(facade_->userData.star, 0.0f);
    EXPECT_FALSE(p.info->downStar);
    // The player is destroyed and the lent roles are handed back so that the second case starts
    // afresh.
    S().Destroy(p.root);
    facade_->MainPlayer.reset();
    facade_->SetGameObject(d.root);
    facade_->SetGameObject(c.root);
  }
}

// ---- the alarm ----

TEST_F(RoleLifeTest, AHurtRoleCallsItsOwnGroupWithin30MetresIntoTheFight) {
  Role p = Player({0.0f, 0.0f, -5.0f});
  struct Ally {
    const char* name;
    RT type;
    glm::vec3 at;
    bool brain;
    bool called;
  } allies[] = {
      {"near", RT::灰色_平民, {10.0f, 0.0f, 0.0f}, true, true},
      {"edge", RT::灰色_平民, {0.0f, 0.0f, 29.0f}, true, true},
      {"far", RT::灰色_平民, {0.0f, 0.0f, 45.0f}, true, false},
      {"other group", RT::红色_乡下人, {3.0f, 0.0f, 0.0f}, true, false},
      {"no brain", RT::灰色_平民, {-3.0f, 0.0f, 0.0f}, false, false},
  };
  // The victim stands at the origin, so the distances are read straight from the table: 10 and 29
  // m are in range, 45 m is out. The role of another group is only 3 m away, so the group alone
  // keeps it out.
  Role victim = Civilian({0.0f, 0.0f, 0.0f}, "victim");
  auto* victimBrain = victim.obj->AddComponent<FakeBrain>();
  victim.info->roleAi = victimBrain;
  std::vector<FakeBrain*> brains;
  for (const Ally& a : allies) {
    Role r = MakeRole(a.type, false, a.at, a.name);
    // The ally without a brain gets a null roleAi. It stands within range, so the alarm has to
    // pass over it.
    FakeBrain* b = a.brain ? r.obj->AddComponent<FakeBrain>() : nullptr;
    r.info->roleAi = b;
    brains.push_back(b);
  }
  Frames(2);
  // One point of damage: the victim is hurt but lives.
  victim.info->VerdictDead(p.info, 1.0f);
  ASSERT_EQ(victimBrain->calledAgainst.size(), 1u) << "the victim's own brain joins too";
  EXPECT_EQ(victimBrain->calledAgainst[0], p.info);
  for (size_t i = 0; i < std::size(allies); ++i) {
    SCOPED_TRACE(allies[i].name);
    if (!brains[i]) continue;
    EXPECT_EQ(brains[i]->calledAgainst.size(), allies[i].called ? 1u : 0u);
  }
  // No alarm against a dying attacker or with no attacker, and the player raises none.
  brains[0]->calledAgainst.clear();
  // The flag is set directly instead of killing the player, so it can be taken back below.
  p.info->DeaDying = true;
  victim.info->VerdictDead(p.info, 1.0f);
  victim.info->VerdictDead(nullptr, 1.0f);
  EXPECT_TRUE(brains[0]->calledAgainst.empty());
  p.info->DeaDying = false;
  auto* playerBrain = p.obj->AddComponent<FakeBrain>();
  p.info->roleAi = playerBrain;
  // The attacker is alive and the player now has a brain, so what remains to explain the silence
  // is that the one hurt is the player.
  p.info->VerdictDead(victim.info, 1.0f);
  EXPECT_TRUE(playerBrain->calledAgainst.empty());
}

// ---- the end of a role, and the pool ----

TEST_F(RoleLifeTest, ARoleFromThePoolKilledReturnedAndTakenAgainIsDispatchedOncePerFrame) {
  Role c = Borrowed();
  Frames(2);
  auto registered = [&] { return facade_->IsRegistered(c.info) && facade_->IsRegistered(c.pc); };
  EXPECT_TRUE(registered());
  // The number to return to after the second loan; a higher one would mean the role was registered
  // twice.
  const size_t live = facade_->UpdateCount();
  c.info->VerdictDead(nullptr, 1000.0f);
  EXPECT_FALSE(facade_->IsRegistered(c.info));
  EXPECT_FALSE(facade_->IsRegistered(c.pc)) << "the set-up registered it, so the shutdown must remove it";
  Seconds(21.0f);
  ASSERT_FALSE(c.root->activeSelf());
  EXPECT_LT(facade_->UpdateCount(), live);
  // The next spawn takes the same copy.
  Role again = Borrowed();
  // The rest depends on this being the same copy, since a new one would not show what a reused one
  // carries over.
  ASSERT_EQ(again.info, c.info);
  Frames(1);
  EXPECT_FALSE(c.info->DeaDying);
  EXPECT_FLOAT_EQ(c.info->hp, c.info->maxHp);
  EXPECT_TRUE(registered());
  EXPECT_EQ(facade_->UpdateCount(), live);
  // greenTime grows by the frame time on each update. Twelve frames give 12 / 30 = 0.4, while a
  // role dispatched twice per frame would give 0.8. The run stays below one second, where the
  // one-second step comes in.
  c.info->greenTime = 0.0f;
  Frames(12);
  EXPECT_NEAR(c.info->greenTime, 12.0f / 30.0f, 1e-4f) << "one frame step per frame";
  // Killed on its second loan: out again, though its locomotion joined through the set-up alone.
  c.info->VerdictDead(nullptr, 1000.0f);
  EXPECT_FALSE(facade_->IsRegistered(c.info));
  EXPECT_FALSE(facade_->IsRegistered(c.pc));
}

TEST_F(RoleLifeTest, ARoleSwitchedOffCostsNothingPerFrameAndRejoinsWhenSwitchedBackOn) {
  Role c = Civilian();
  Frames(1);
  const size_t live = facade_->UpdateCount();
  c.root->SetActive(false);
  EXPECT_FALSE(facade_->IsRegistered(c.info));
  EXPECT_FALSE(facade_->IsRegistered(c.pc));
  // Two entries go: the role's info and its locomotion.
  EXPECT_EQ(facade_->UpdateCount(), live - 2);
  c.root->SetActive(true);
  EXPECT_TRUE(facade_->IsRegistered(c.info));
  EXPECT_TRUE(facade_->IsRegistered(c.pc));
  // A dead body switched back on stays out.
  c.info->VerdictDead(nullptr, 1000.0f);
  // Being switched on is what registers a living role again, so a dead one is put through the same
  // steps to show that it is left out.
  c.root->SetActive(false);
  c.root->SetActive(true);
  EXPECT_FALSE(facade_->IsRegistered(c.info));
  EXPECT_FALSE(facade_->IsRegistered(c.pc));
}

TEST_F(RoleLifeTest, RoleDeleteDespawnsAnActiveRoleWithinASecond) {
  Role c = Borrowed();
  Frames(1);
  c.info->RoleDelete();
  EXPECT_TRUE(c.info->DeaDying);
  EXPECT_FALSE(facade_->IsRegistered(c.info));
  // The waits are 24 and 12 frames: still active at 0.8 s, gone by 1.2 s.
  Seconds(0.8f);
  EXPECT_TRUE(c.root->activeSelf());
  Seconds(0.4f);
  EXPECT_FALSE(c.root->activeSelf());
  // Already away: nothing more happens.
  c.info->DeaDying = false;
  c.info->RoleDelete();
  EXPECT_FALSE(c.info->DeaDying);
}

TEST_F(RoleLifeTest, TheOneSecondStepLiftsARoleThatFellThroughTheWorldOrSankIntoWater) {
  // A river past the end of the floor: its bed on the ground layer 3 m down, the water above it.
  engine::SceneObject* bed = S().CreateObject("bed");
  // The bed is 1 m high around -3.5, so its top is at -3. The water is 3 m high around -1.5 and
  // fills the space from -3 up to 0. Both lie at x = 250, past the floor's edge at 200.
  bed->transform()->SetPosition({250.0f, -3.5f, 0.0f});
  bed->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 1.0f, 10.0f});
  engine::SceneObject* water = S().CreateObject("water");
  water->SetLayer(AnimatorStates::water_layer);
  water->transform()->SetPosition({250.0f, -1.5f, 0.0f});
  water->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 3.0f, 10.0f});
  // A role at -150 is brought back to a height of 1, and one at -1.2 in the water is set down on
  // the bed at -3. In both cases x and z are kept.
  struct Case {
    const char* what;
    glm::vec3 at;
    glm::vec3 after;
  } cases[] = {
      {"fell through", {5.0f, -150.0f, 7.0f}, {5.0f, 1.0f, 7.0f}},
      {"in the water", {250.0f, -1.2f, 1.0f}, {250.0f, -3.0f, 1.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Role c = Civilian();
    c.info->transform()->SetPosition(k.at);
    if (c.info->Rgbody) c.info->Rgbody->SetIsKinematic(true);  // hold it where it was put
    // The next frame adds 1 / 30 and brings the timer to about 1.02, so the one-second step runs
    // within that single frame.
    c.info->greenTime = 0.99f;
    Frames(1);
    glm::vec3 at = c.info->transform()->position();
    EXPECT_NEAR(at.x, k.after.x, 1e-3f);
    EXPECT_NEAR(at.y, k.after.y, 1e-3f);
    EXPECT_NEAR(at.z, k.after.z, 1e-3f);
    S().Destroy(c.root);
  }
}

// ---- weapons ----

class RoleWeapons : public RoleLifeTest {
 protected:
  // A player carrying a pistol, a rifle and a fist, holding the pistol and owning the fist.
  Role Armed() {
    // The weapon types are set before the frame that sets the role up. The carried order is
    // pistol, rifle, fist, and the pistol and the fist become the owned ones.
    Role p = BuildRole(S(), RT::主角, true, "player");
    p.info->farweaponType = WT::格洛克手枪;
    p.info->nearWeaponType = WT::拳头;
    pistol = AddWeapon(p, WT::格洛克手枪);
    rifle = AddWeapon(p, WT::AK47);
    fist = AddWeapon(p, WT::拳头);
    Frames(1);
    return p;
  }
  // Refer to the role made by the latest Armed(); each call replaces them.
  FakeWeapon *pistol = nullptr, *rifle = nullptr, *fist = nullptr;
};

// Each change moves to the next owned weapon and wraps at the end: with three owned the places run
// 1, 2, 0, with two 1, 0, 1, and a single one stays held. With none owned, nothing is held and the
// index stays 0.
TEST_F(RoleWeapons, ChangeWeaponCyclesTheOwnedOnesAndShowsOnlyTheOneHeld) {
  struct Case {
    int owned;  // how many of pistol, fist, rifle are owned
    std::vector<int> holds;  // after each change: 0 pistol, 1 fist, 2 rifle, -1 nothing
  } cases[] = {
      {0, {-1, -1}},
      {1, {0, 0, 0}},
      {2, {1, 0, 1}},
      {3, {1, 2, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.owned);
    Role p = Armed();
    // The order in which weapons become owned here, which differs from the carried order, so the
    // cycle must follow the owned list.
    FakeWeapon* order[] = {pistol, fist, rifle};
    p.info->useWeapons.clear();
    for (int i = 0; i < k.owned; ++i) p.info->useWeapons.push_back(order[i]);
    p.info->NowWeapon = k.owned ? order[0] : nullptr;
    // Has to agree with NowWeapon, as the cycle starts from here.
    p.info->weaponIndex = 0;
    for (int held : k.holds) {
      p.info->ChangeWeapon();
      if (held < 0) {
        EXPECT_FALSE(p.info->NowWeapon);
        EXPECT_EQ(p.info->weaponIndex, 0);
        continue;
      }
      EXPECT_EQ(p.info->NowWeapon.get(), order[held]);
      for (FakeWeapon* w : order) EXPECT_EQ(w->gameObject()->activeSelf(), w == order[held]);
    }
    S().Destroy(p.root);
    facade_->MainPlayer.reset();
  }
}

TEST_F(RoleWeapons, TheSavedWeaponsReplaceTheOwnedOnesAndUnknownNamesAreIgnored) {
  // Entries are a weapon name and its reserve, joined by ^. The player carries no 镭射枪, so that
  // entry is dropped and the pistol is second, at index 1. Where the list leaves out the held
  // pistol, the index is -1. A reserve of -1 in this table means that the amount is not checked.
  struct Case {
    const char* saved;
    std::vector<WT> owned;
    std::vector<int> reserves;
    int index;
  } cases[] = {
      {"", {WT::格洛克手枪, WT::拳头}, {0, 0}, 0},  // nothing saved: the defaults stay
      {"AK47,90^镭射枪,5^格洛克手枪,17", {WT::AK47, WT::格洛克手枪}, {90, 17}, 1},
      {"拳头,0", {WT::拳头}, {0}, -1},
      {"AK47,many^拳头,3", {WT::AK47, WT::拳头}, {-1, 3}, -1},  // unreadable reserve: kept
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.saved);
    // Must be in place before Armed(), whose frame reads the saved list.
    facade_->userData.Weapones = k.saved;
    Role p = Armed();
    ASSERT_EQ(p.info->useWeapons.size(), k.owned.size());
    for (size_t i = 0; i < k.owned.size(); ++i) {
      // The cast holds because the owned weapons were all made by AddWeapon.
      auto* w = static_cast<FakeWeapon*>(p.info->useWeapons[i].get());
      EXPECT_EQ(w->weaponType, k.owned[i]);
      EXPECT_TRUE(w->weaponDetail.use);
      if (k.reserves[i] >= 0) {
        EXPECT_EQ(w->maxButtle, k.reserves[i]);
      }
    }
    EXPECT_EQ(p.info->weaponIndex, k.index) << "the held weapon's place among the owned ones";
    S().Destroy(p.root);
    facade_->MainPlayer.reset();
  }
}

TEST_F(RoleWeapons, APurchaseOwnsACarriedWeaponOnceAndSavesIt) {
  Role p = Armed();
  // Carried but not yet owned gives null; after the purchase the same call returns the rifle.
  EXPECT_EQ(p.info->ExitWeapon(WT::AK47), nullptr);
  // Set before the purchase, because the purchase writes the reserve into the save, as the 30
  // below shows.
  rifle->maxButtle = 30;
  EXPECT_EQ(p.info->AddUseWeapon(WT::AK47), rifle);
  EXPECT_TRUE(rifle->weaponDetail.use);
  EXPECT_EQ(p.info->ExitWeapon(WT::AK47), rifle);
  EXPECT_EQ(facade_->userData.Weapones, "格洛克手枪,0^拳头,0^AK47,30");
  EXPECT_EQ(p.info->AddUseWeapon(WT::AK47), rifle);
  EXPECT_EQ(p.info->useWeapons.size(), 3u) << "owned once";
  // The role has no such weapon below it, so there is nothing to own and the save stays as it was.
  EXPECT_EQ(p.info->AddUseWeapon(WT::RPG火箭发射器), nullptr) << "not carried";
  EXPECT_EQ(facade_->userData.Weapones, "格洛克手枪,0^拳头,0^AK47,30");
  // A computer role's weapons never reach the save.
  Role c = Civilian();
  FakeWeapon* bat = AddWeapon(c, WT::球棒);
  // The civilian's set-up has already run, so the bat must be put on the carried list by hand.
  c.info->weapons.push_back(bat);
  EXPECT_EQ(c.info->AddUseWeapon(WT::球棒), bat);
  EXPECT_EQ(facade_->userData.Weapones, "格洛克手枪,0^拳头,0^AK47,30");
}

TEST_F(RoleWeapons, ARespawnedPlayerKeepsItsWeapons) {
  Role p = Armed();
  // Writes the rifle into the saved list, from which the respawn restores it.
  p.info->AddUseWeapon(WT::AK47);
  p.info->VerdictDead(nullptr, 1000.0f);
  p.info->Init();
  EXPECT_EQ(p.info->weapons.size(), 3u);
  EXPECT_EQ(pistol->inits, 1) << "not initialised again";
  // Three means the saved list replaced the owned one: the defaults alone would give two, and
  // appending would give more.
  EXPECT_EQ(p.info->useWeapons.size(), 3u) << "the saved list, rifle included";
  EXPECT_FALSE(p.info->DeaDying);
}

}  // namespace
}  // namespace rolelife
