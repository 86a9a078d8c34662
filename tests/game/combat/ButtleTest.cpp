// Projectiles and beams without the game's content: the launch, the blast on first contact, what
// a blast reaches and where it pushes from, the lifetime of a projectile that meets nothing, and
// the beam's jagged line.
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/combat/CombatFixture.h"
#include "game/combat/LineRenders.h"

namespace combattest {
namespace {

game::Buttle* Shell(game::GameFacade* f) {
  engine::SceneObject* o = f->GetGameObject(game::ResoucePool::RPG);
  return o ? o->GetComponent<game::Buttle>() : nullptr;
}

TEST_F(CombatTest, ARocketFliesUnderGravityAndBlowsUpOnTheWallItMeets) {
  Role p = Player({WT::RPG火箭发射器});
  engine::SceneObject* wall = S().CreateObject("Wall");
  wall->transform()->SetPosition({0.0f, 2.0f, 30.0f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 4.0f, 0.3f});
  Role c = Civilian({1.0f, 0.0f, 28.0f});
  Weapon* rpg = Arm(p, WT::RPG火箭发射器);
  rpg->EnterAttack();
  ASSERT_TRUE(rpg->buttle);
  game::Buttle* b = rpg->buttle.get();
  EXPECT_TRUE(b->inFlight());
  EXPECT_EQ(b->attacker.get(), p.info);
  Frames(1);
  EXPECT_NEAR(glm::length(b->buttleRig->velocity()), 200.0f, 0.5f) << "twice the row's reach a second";
  Seconds(0.5f);
  EXPECT_FALSE(b->inFlight());
  EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
  ASSERT_EQ(game::CombatLog::blasts().size(), 1u);
  EXPECT_NEAR(game::CombatLog::blasts()[0].position.z, 29.85f, 0.05f) << "on the wall's face";
  EXPECT_FLOAT_EQ(c.info->hp, 1000.0f - 100.0f) << "the row's damage, without fall-off or skill";
}

// Fired into the open sky it must come back to the pool, not fly on for ever.
TEST_F(CombatTest, AProjectileThatMeetsNothingIsTakenBackAfterItsLifetime) {
  game::Buttle* b = Shell(facade_);
  ASSERT_NE(b, nullptr);
  b->transform()->SetPositionAndRotation({0.0f, 300.0f, 0.0f}, engine::Mathf::Euler(-80.0f, 0.0f, 0.0f));
  b->lifeTime = 2.0f;
  b->Launch(nullptr, facade_->GetWeaponDetail(WT::RPG火箭发射器), 100.0f);
  Seconds(1.5f);
  EXPECT_TRUE(b->inFlight());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  Seconds(1.0f);
  EXPECT_FALSE(b->inFlight());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(game::CombatLog::blasts().empty());
}

// The bodies' push keeps the impact point and lowers its centre by hight once: a body level with
// a blast 10 m up is pushed out and a little up, not flung up from below the ground.
TEST_F(CombatTest, ABlastHighUpPushesBodiesFromJustBelowTheImpact) {
  engine::SceneObject* crate = S().CreateObject("Crate");
  crate->transform()->SetPosition({2.0f, 10.0f, 0.0f});
  crate->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
  auto* body = crate->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  Frames(1);
  game::Buttle* b = Shell(facade_);
  b->transform()->SetPosition({0.0f, 50.0f, 0.0f});
  b->weaponDetail = facade_->GetWeaponDetail(WT::RPG火箭发射器);
  b->hight = 1.0f;
  b->SearchEnemy({0.0f, 10.0f, 0.0f});
  Frames(2);
  const glm::vec3 v = body->velocity();
  ASSERT_GT(v.x, 0.0f);
  // Away from (0, 9, 0): one metre up for two out.
  EXPECT_NEAR(v.y / v.x, 0.5f, 0.05f);
}

TEST_F(CombatTest, ABlastSkipsTheAttackersOwnCarAndReachesEveryoneElseEvenTheDying) {
  Role p = Player({WT::RPG火箭发射器}, {0.0f, 0.0f, -30.0f});
  FakeCar* own = MakeCar({0.0f, 0.0f, 0.0f}, p.info, "own car");
  Role c = Civilian({2.0f, 0.0f, 1.0f});
  Role dying = Civilian({-2.0f, 0.0f, 1.0f}, "dying");
  FakeCar* other = MakeCar({0.0f, 0.0f, 3.0f}, nullptr, "other car");
  Frames(1);
  dying.info->VerdictDead(nullptr, 5000.0f);
  ASSERT_TRUE(dying.info->DeaDying);
  game::Buttle* b = Shell(facade_);
  b->transform()->SetPosition({0.0f, 50.0f, 0.0f});
  b->attacker = p.info;
  b->weaponDetail = facade_->GetWeaponDetail(WT::RPG火箭发射器);
  b->SearchEnemy({0.0f, 1.0f, 1.5f});
  EXPECT_TRUE(own->damage.empty());
  EXPECT_FLOAT_EQ(c.info->hp, 900.0f) << "listed after the attacker's own car, still hit";
  ASSERT_EQ(other->damage.size(), 1u);
  EXPECT_FLOAT_EQ(other->damage[0], 100.0f);
  EXPECT_EQ(other->sounds, 1);
  int dyingCalls = 0;
  for (const auto& h : game::CombatLog::hits()) dyingCalls += h.victim == "灰色_平民" && !h.killed && h.damage == 100.0f;
  EXPECT_EQ(dyingCalls, 2) << "the dying one is called too (and, already dying, not killed twice)";
}

TEST_F(CombatTest, TheBeamDrawsAJaggedLineFromTheMuzzleToItsEnd) {
  engine::SceneObject* o = S().CreateObject("beam");
  auto* line = o->AddComponent<engine::LineRenderer>();
  auto* beam = o->AddComponent<game::Beam>();
  beam->_lineRender = line;
  engine::SceneObject* muzzle = S().CreateObject("muzzle");
  muzzle->transform()->SetPosition({1.0f, 2.0f, 3.0f});
  beam->start = muzzle;
  beam->yOffset = 0.5f;
  struct Case {
    glm::vec3 target;
    float detail, displacement;
    size_t points;
    glm::vec3 end;
  } cases[] = {
      {{0, 0, 0}, 1.0f, 15.0f, 17, {0, 0, 0}},          // no end yet: to the world origin, not raised
      {{10, 2, 3}, 1.0f, 15.0f, 17, {10, 2.5f, 3}},     // 15, 7.5, 3.75, 1.875 split; 0.9375 stops
      {{10, 2, 3}, 20.0f, 15.0f, 2, {10, 2.5f, 3}},     // a straight two-point line
  };
  for (const Case& k : cases) {
    beam->target = k.target;
    beam->detail = k.detail;
    beam->displacement = k.displacement;
    beam->Draw();
    const auto& pts = line->positions();
    ASSERT_EQ(pts.size(), k.points);
    EXPECT_TRUE(engine::Mathf::VecEqual(pts.front(), glm::vec3(1.0f, 2.5f, 3.0f)));
    EXPECT_TRUE(engine::Mathf::VecEqual(pts.back(), k.end));
  }
  // Redrawn every frame: the inner points move.
  beam->detail = 1.0f;
  beam->Draw();
  const std::vector<glm::vec3> first = line->positions();
  beam->Draw();
  EXPECT_FALSE(engine::Mathf::VecEqual(first[8], line->positions()[8]));
}

TEST_F(CombatTest, AStraightLineIsExactlyItsTwoPoints) {
  engine::SceneObject* o = S().CreateObject("tracer");
  auto* line = o->AddComponent<engine::LineRenderer>();
  auto* l = o->AddComponent<game::LineRenders>();
  Frames(1);
  l->SetPos({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(line->positions(), (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}}));
}

}  // namespace
}  // namespace combattest
