// The automatic gunner: whom it picks (the player's view cone, everyone else all round, ties, the
// dead), how it turns its owner, the player's aim marker, and one gunner per role for good.
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/combat/CombatFixture.h"

namespace combattest {
namespace {

TEST_F(CombatTest, ThePlayerPicksOnlyInFrontAComputerRoleAllRound) {
  struct Case {
    RT owner;
    glm::vec3 enemyAt;
    bool found;
  } cases[] = {
      {RT::主角, {0, 0, 8}, true},      {RT::主角, {5, 0, 7}, true},        // 35.5°: inside 45°
      {RT::主角, {7, 0, 5}, false},     {RT::主角, {0, 0, -8}, false},      // 54.5° and behind
      {RT::主角, {0, 0, 30}, false},                                        // beyond the pistol's 20 m
      {RT::绿色_军人, {0, 0, -8}, true}, {RT::绿色_军人, {7, 0, 5}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << AnimatorStates::Name(k.owner) << " " << k.enemyAt.x << "," << k.enemyAt.z);
    Role o = MakeRole(k.owner, glm::vec3(0.0f), 0.0f, {WT::格洛克手枪}, "owner");
    Role e = MakeRole(k.owner == RT::主角 ? RT::灰色_平民 : RT::红色_乡下人, k.enemyAt, 0.0f, {}, "enemy");
    game::AIController* g = Gunner(o);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->viewAngle, k.owner == RT::主角 ? 90.0f : 360.0f);
    EXPECT_EQ(g->SearchEnemy(), k.found);
    EXPECT_EQ(g->targetPos.get(), k.found ? e.info : nullptr);
    S().Destroy(o.root);
    S().Destroy(e.root);
    facade_->MainPlayer.reset();
    Frames(1);
  }
}

TEST_F(CombatTest, OfTwoAtTheSameDistanceTheFirstListedIsChosenAndTheDeadAreDropped) {
  Role o = MakeRole(RT::绿色_军人, glm::vec3(0.0f), 0.0f, {WT::格洛克手枪}, "owner");
  Role first = MakeRole(RT::红色_乡下人, {4, 0, 0}, 0.0f, {}, "first");
  Role second = MakeRole(RT::红色_乡下人, {-4, 0, 0}, 0.0f, {}, "second");
  Role far = MakeRole(RT::红色_乡下人, {0, 0, 9}, 0.0f, {}, "far");
  game::AIController* g = Gunner(o);
  ASSERT_TRUE(g->SearchEnemy());
  EXPECT_EQ(g->targetPos.get(), first.info);
  first.info->VerdictDead(nullptr, 5000.0f);
  EXPECT_EQ(g->targetPos.get(), first.info) << "weapons keep aiming at it until the next search";
  // Searching twice a second while the owner attacks.
  g->SetSearchEnemy();
  Frames(2);
  EXPECT_EQ(g->targetPos.get(), second.info);
  second.info->VerdictDead(nullptr, 5000.0f);
  Seconds(0.6f);
  EXPECT_EQ(g->targetPos.get(), far.info);
}

TEST_F(CombatTest, TheGunnerTurnsItsOwnerTowardsTheTargetButNotWithinADegree) {
  Role o = MakeRole(RT::绿色_军人, glm::vec3(0.0f), 0.0f, {WT::格洛克手枪}, "owner");
  Role e = MakeRole(RT::红色_乡下人, {10, 0, 0.1f}, 0.0f, {}, "enemy");
  game::AIController* g = Gunner(o);
  g->SetSearchEnemy();
  Seconds(2.0f);
  EXPECT_LT(engine::Mathf::Angle(o.info->transform()->forward(), glm::vec3(1, 0, 0.01f)), 2.0f);
  // Already facing it: no turn at all.
  const glm::quat facing = engine::Mathf::LookRotation(e.info->transform()->position() - o.info->transform()->position());
  o.info->transform()->SetRotation(engine::Mathf::Euler(0.0f, engine::Mathf::EulerAngles(facing).y + 0.5f, 0.0f));
  Frames(1);
  const glm::quat before = o.info->transform()->rotation();
  Frames(3);
  EXPECT_TRUE(engine::Mathf::VecEqual(o.info->transform()->rotation(), before));
  // The target gone, a computer role with a gun keeps turning to where it was.
  e.info->VerdictDead(nullptr, 5000.0f);
  o.info->transform()->SetRotation(engine::Mathf::Euler(0.0f, 180.0f, 0.0f));
  Seconds(2.0f);
  EXPECT_EQ(g->targetPos.get(), nullptr);
  EXPECT_LT(engine::Mathf::Angle(o.info->transform()->forward(), glm::vec3(1, 0, 0.01f)), 2.0f);
}

// Nothing under the crosshair: the marker goes 500 m out along the view from the camera, not
// from the world origin.
TEST_F(CombatTest, ThePlayersAimMarkerLiesAlongTheViewFromTheCamera) {
  engine::SceneObject* camObj = S().CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
  camObj->transform()->SetPositionAndRotation({100.0f, 20.0f, 100.0f}, engine::Mathf::Euler(-30.0f, 45.0f, 0.0f));
  Role p = Player({WT::格洛克手枪}, {100.0f, 0.0f, 104.0f});
  game::AIController* g = Gunner(p);
  ASSERT_TRUE(g->attackTag);
  const int resets = facade_->resets;
  g->SetSearchEnemy();
  Frames(1);
  const glm::vec3 expected = camObj->transform()->position() + camObj->transform()->forward() * 500.0f;
  EXPECT_LT(glm::distance(g->attackTag->transform()->position(), expected), 0.5f);
  EXPECT_GT(facade_->resets, resets);
  // With a civilian in view, the crosshair moves onto it.
  Role c = Civilian({103.0f, 0.0f, 110.0f});
  p.info->transform()->SetRotation(engine::Mathf::Euler(0.0f, 30.0f, 0.0f));
  camObj->transform()->SetPositionAndRotation({100.0f, 3.0f, 100.0f}, engine::Mathf::Euler(10.0f, 30.0f, 0.0f));
  const int moves = facade_->moves;
  Seconds(0.6f);
  EXPECT_EQ(g->targetPos.get(), c.info);
  EXPECT_GT(facade_->moves, moves);
}

TEST_F(CombatTest, ARoleKeepsOneGunnerThroughEverySetUp) {
  Role c = MakeRole(RT::红色_乡下人, glm::vec3(0.0f), 0.0f, {WT::格洛克手枪}, "red");
  game::AIControllerBase* first = c.info->AIWeapon.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(facade_->IsRegistered(first));
  const size_t registered = facade_->UpdateCount();
  for (int i = 0; i < 3; ++i) c.info->Init();
  EXPECT_EQ(c.info->AIWeapon.get(), first);
  EXPECT_EQ(facade_->UpdateCount(), registered);
  first->CloseAi();
  EXPECT_FALSE(facade_->IsRegistered(first));
}

}  // namespace
}  // namespace combattest
