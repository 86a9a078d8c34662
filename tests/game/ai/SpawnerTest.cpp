// The pedestrian and police spawners: when they add, where, how far away they remove, the police
// counts against the wanted level, and the faults mended in them.
#include <string>
#include <vector>

#include "game/ai/AiFixture.h"
#include "game/ai/CreatePlice.h"
#include "game/ai/CreateRole.h"

namespace aitest {
namespace {

using game::CreatePlice;
using game::CreateRole;

class SpawnerTest : public AiTest {
 protected:
  CreateRole* Pedestrians(RT type, glm::vec3 at, int count, WT far = WT::格洛克手枪) {
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* o = S().CreateObject("spawner");
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<CreateRole>();
    c->roleType = type;
    c->createNum = count;
    c->farweaponType = far;
    c->nearWeaponType = WT::拳头;
    return c;
  }
  CreatePlice* Police(std::vector<glm::vec3> points) {
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* o = S().CreateObject("police");
    auto* route = S().CreateObject("spawnPoints", o)->AddComponent<game::AIData>();
    route->points = std::move(points);
    auto* c = o->AddComponent<CreatePlice>();
    c->aIData = route;
    return c;
  }
  static int Living(const CreateRole& c) {
    int n = 0;
    for (game::PlayerInfo* p : c.Roles()) n += !p->DeaDying;
    return n;
  }
};

TEST_F(SpawnerTest, AddsOnePedestrianPerCheckUntilItHasItsCountEachWithinAUnit) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* c = Pedestrians(RT::灰色_平民, {10.0f, 0.0f, -20.0f}, 3);
  Frames(1);
  EXPECT_EQ(c->Roles().size(), 1u) << "the first check comes with the first frame";
  Seconds(2.9f);
  EXPECT_EQ(c->Roles().size(), 1u);
  Seconds(0.2f);
  EXPECT_EQ(c->Roles().size(), 2u);
  Seconds(3.0f);
  EXPECT_EQ(c->Roles().size(), 3u);
  Seconds(6.0f);
  EXPECT_EQ(c->Roles().size(), 3u);
  for (game::PlayerInfo* p : c->Roles()) {
    game::RoleAI* b = p->gameObject()->GetComponent<game::RoleAI>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Registered()) << "each one's brain is started";
    EXPECT_LE(glm::distance(b->startPos, glm::vec3(10.0f, 0.0f, -20.0f)), 1.5f);
  }
}

TEST_F(SpawnerTest, NewcomerIsNeverSetDownOnSomeoneStandingBesideTheSpawner) {
  Player({10.0f, 0.0f, 20.0f});
  const glm::vec3 at(10.0f, 0.0f, -20.0f);
  std::vector<Role> standing;
  const glm::vec3 cells[] = {{0, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {-1, 0, -1}};
  for (size_t i = 0; i < 4; ++i)
    standing.push_back(MakeRole(RT::黄色_歹徒, false, at + cells[i], "standing" + std::to_string(i)));
  CreateRole* c = Pedestrians(RT::灰色_平民, at, 2);
  Seconds(7.0f);
  EXPECT_TRUE(c->Roles().empty()) << "every cell beside the spawner is taken";
  standing[2].root->transform()->SetPosition(at + glm::vec3(8.0f, 0.0f, 0.0f));
  standing[2].info->transform()->SetLocalPosition(glm::vec3(0.0f));
  Seconds(3.1f);
  ASSERT_EQ(c->Roles().size(), 1u);
  EXPECT_LT(glm::distance(c->Roles().front()->transform()->position(), at + cells[2]), 0.3f)
      << "set down in the one free cell";
}

TEST_F(SpawnerTest, PlayerGroupSpawnsNothing) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* c = Pedestrians(RT::主角, {10.0f, 0.0f, -20.0f}, 3);
  Seconds(10.0f);
  EXPECT_TRUE(c->Roles().empty());
}

TEST_F(SpawnerTest, PedestriansGoBackToThePoolOnlyWhenThePlayerIsMoreThanAHundredAway) {
  Role player = Player({-20.0f, 0.0f, -10.0f});
  CreateRole* at100 = Pedestrians(RT::灰色_平民, {-20.0f, 0.0f, -25.0f}, 2);
  CreateRole* at101 = Pedestrians(RT::灰色_平民, {-20.0f, 0.0f, -26.0f}, 2);
  Seconds(3.5f);
  ASSERT_EQ(at100->Roles().size(), 2u);
  ASSERT_EQ(at101->Roles().size(), 2u);
  player.root->transform()->SetPosition({-20.0f, 0.0f, 75.0f});
  player.info->transform()->SetLocalPosition(glm::vec3(0.0f));
  Seconds(4.5f);  // one check, and the second the pool waits
  EXPECT_EQ(at100->Roles().size(), 2u) << "100 m away: they stay";
  EXPECT_EQ(at101->Roles().size(), 0u) << "101 m away: all back in the pool";
  EXPECT_EQ(at101->removed, 2);
  Seconds(6.0f);
  EXPECT_EQ(at101->Roles().size(), 0u) << "none comes back while the player is far";
}

TEST_F(SpawnerTest, RoleLentAgainCarriesItsNewSpawnersWeapons) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* glocks = Pedestrians(RT::黄色_歹徒, {10.0f, 0.0f, -20.0f}, 1, WT::格洛克手枪);
  Frames(1);
  ASSERT_EQ(glocks->Roles().size(), 1u);
  game::PlayerInfo* role = glocks->Roles().front();
  ASSERT_TRUE(role->NowWeapon);
  EXPECT_EQ(role->NowWeapon->weaponType, WT::格洛克手枪);
  glocks->spawnOn = false;
  role->RoleDelete();
  Seconds(1.5f);
  CreateRole* uzis = Pedestrians(RT::黄色_歹徒, {-10.0f, 0.0f, -20.0f}, 1, WT::UZI微冲);
  Frames(1);
  ASSERT_EQ(uzis->Roles().size(), 1u);
  ASSERT_EQ(uzis->Roles().front(), role) << "the pool lends the same copy again";
  ASSERT_TRUE(role->NowWeapon);
  EXPECT_EQ(role->NowWeapon->weaponType, WT::UZI微冲);
  ASSERT_EQ(role->useWeapons.size(), 1u) << "the first spawner's pistol is no longer owned";
}

// ---- police ----

TEST_F(SpawnerTest, PoliceCountAgainstTheWantedLevel) {
  struct Case {
    const char* name;
    float star;
    int count;
  };
  // Kills add 0.05 and wrecks 0.1, each in single precision, as the game adds them.
  auto sum = [](float step, int times) {
    float s = 0.0f;
    for (int i = 0; i < times; ++i) s += step;
    return s;
  };
  const std::vector<Case> cases = {
      {"three kills", sum(0.05f, 3), 0},
      {"four kills", sum(0.05f, 4), 3},
      {"0.3", 0.3f, 4},
      {"five wrecks: exactly 2.5 after scaling, halves to even", sum(0.1f, 5), 4},
      {"ten kills: just above 2.5", sum(0.05f, 10), 5},
      {"one", 1.0f, 7},
      {"two: the count for five stars at most", 2.0f, 7},
      {"a hundred", 100.0f, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(CreatePlice::CountFor(c.star), c.count) << c.name << " (" << c.star << ")";
}

TEST_F(SpawnerTest, PoliceComeOnePerCheckAtThePointNearestThePlayerAndLeaveBelowOneStar) {
  Role player = Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{-20.0f, 0.0f, -20.0f}, {15.0f, 0.0f, 10.0f}, {15.0f, 0.0f, 10.0f}, {20.0f, 0.0f, -25.0f}});
  facade_->userData.star = 0.15f;
  Seconds(10.5f);
  EXPECT_EQ(c->Officers(), 0);
  facade_->userData.star = 0.2f;
  Seconds(10.0f);
  ASSERT_EQ(c->Officers(), 1);
  game::PlayerInfo* first = c->policeRoles.front().get();
  EXPECT_NEAR(first->transform()->position().z, 10.0f, 0.5f) << "at the nearest spawn point";
  EXPECT_LE(std::fabs(first->transform()->position().x - 15.0f), 5.01f);
  game::RoleAI* brain = first->gameObject()->GetComponent<game::RoleAI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_TRUE(brain->isPolice);
  EXPECT_EQ(brain->targetPos.get(), player.info) << "hunting the player";
  Seconds(10.0f);
  EXPECT_EQ(c->Officers(), 2);
  Seconds(10.0f);
  EXPECT_EQ(c->Officers(), 3);
  Seconds(20.0f);
  EXPECT_EQ(c->Officers(), 3) << "three at 0.2";
  // A dead officer leaves the list and is replaced at the next check.
  first->VerdictDead(nullptr, 1e6f);
  EXPECT_EQ(c->Officers(), 2);
  Seconds(10.0f);
  EXPECT_EQ(c->Officers(), 3);
  facade_->userData.star = 0.1f;
  Seconds(10.0f);
  EXPECT_EQ(c->Officers(), 0);
  EXPECT_TRUE(c->policeRoles.empty());
  Seconds(1.5f);
  for (game::PlayerInfo* p : S().FindObjectsOfType<game::PlayerInfo>())
    EXPECT_TRUE(p->mainRole) << "every officer went back to the pool";
}

TEST_F(SpawnerTest, HighWantedLevelStopsAtTheCountForFiveStars) {
  Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{15.0f, 0.0f, 10.0f}});
  facade_->userData.star = 40.0f;
  Seconds(10.0f * 12 + 1.0f);
  EXPECT_EQ(c->Officers(), CreatePlice::kMaxPolice);
  EXPECT_EQ(c->created, CreatePlice::kMaxPolice);
}

TEST_F(SpawnerTest, SpawnerNotForPoliceCarsSendsNobody) {
  Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{15.0f, 0.0f, 10.0f}});
  c->carIndex = game::AnimatorStates::CarIndex::Taxi;
  facade_->userData.star = 1.0f;
  Seconds(31.0f);
  EXPECT_EQ(c->Officers(), 0);
}

}  // namespace
}  // namespace aitest
