// Path following over a baked mesh: planning through Detour, the plan interval, re-planning, the
// fall-back to the nearest mesh point, corners kept off the walls, and arrival.
#include <cmath>

#include "game/ai/AiFixture.h"
#include "engine/core/Time.h"

namespace aitest {
namespace {

using game::NavSearch;
using S = NavSearch::State;

class NavSearchTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    engine::Scene::BuildScope scope(S());
    body_ = S().CreateObject("walker");
    brain_ = body_->AddComponent<game::RoleAI>();
    nav.Initiate(brain_);
    nav.activeNav = true;
    Frames(1);  // game time past zero, as in any frame of a game
  }
  void Place(glm::vec3 p) { body_->transform()->SetPosition(p); }
  // Plans and adopts the plan (two steps), as the first frames of a walk do.
  void PlanTo(glm::vec3 target) {
    nav.Update(target);
    nav.Update(target);
  }
  // Walks the body along its corners by teleporting it to each in turn, one step a frame.
  int WalkOut(glm::vec3 target, int maxSteps = 200) {
    int steps = 0;
    while (nav.state == S::执行寻路 && steps++ < maxSteps) {
      nav.Update(target);
      if (nav.state == S::执行寻路 && nav.cornerIndex < static_cast<int>(nav.corners.size()))
        Place(nav.corners[static_cast<size_t>(nav.cornerIndex)]);
    }
    return steps;
  }

  NavSearch nav;
  engine::SceneObject* body_ = nullptr;
  game::RoleAI* brain_ = nullptr;
};

TEST_F(NavSearchTest, PlansRoundTheWallAndArrivesWithZeroOutput) {
  Place({-5.0f, 0.0f, 0.0f});
  const glm::vec3 target(5.0f, 0.0f, 0.0f);
  nav.Update(target);
  EXPECT_EQ(nav.state, S::寻找);
  EXPECT_EQ(nav.normalizedDeltaPosition, glm::vec3(0.0f));
  nav.Update(target);
  ASSERT_EQ(nav.state, S::执行寻路);
  ASSERT_GE(nav.corners.size(), 3u) << "the wall is in the way: the path bends round one of its ends";
  bool roundAnEnd = false;
  for (const glm::vec3& c : nav.corners) roundAnEnd |= std::fabs(c.z) > 10.0f;
  EXPECT_TRUE(roundAnEnd);
  EXPECT_EQ(nav.corners.back(), target) << "a last corner near an edge is the exact target";
  nav.Update(target);  // the first corner is where the body stands: passed at once
  EXPECT_EQ(nav.cornerIndex, 1);
  nav.Update(target);
  EXPECT_NEAR(glm::length(nav.normalizedDeltaPosition), 1.0f, 1e-4f);
  EXPECT_EQ(nav.normalizedDeltaPosition.y, 0.0f);
  WalkOut(target);
  EXPECT_EQ(nav.state, S::等待);
  EXPECT_EQ(nav.normalizedDeltaPosition, glm::vec3(0.0f));
  EXPECT_EQ(nav.plans, 1);
}

TEST_F(NavSearchTest, CornersNearTheWallAreMovedOffItButNotTheStart) {
  Place({-5.0f, 0.0f, 0.0f});
  PlanTo({5.0f, 0.0f, 0.0f});
  ASSERT_GE(nav.corners.size(), 3u);
  EXPECT_NEAR(nav.corners.front().x, -5.0f, 1e-3f) << "the start is never moved";
  EXPECT_NEAR(nav.corners.front().z, 0.0f, 1e-3f);
  engine::NavMesh& mesh = nav_->mesh();
  for (size_t i = 1; i + 1 < nav.corners.size(); ++i) {
    engine::NavMeshHit edge;
    ASSERT_TRUE(mesh.FindClosestEdge(nav.corners[i], edge));
    // Raw corners hug the wall at the agent radius; moved ones stand 0.5 to 1 clear of the edge.
    EXPECT_GE(edge.distance, 0.5f - 1e-3f) << "corner " << i;
    EXPECT_LE(edge.distance, 1.0f + 1e-3f) << "corner " << i;
  }
}

TEST_F(NavSearchTest, TargetWithinCornerRadiusNeverPlans) {
  Place({3.0f, 0.0f, 3.0f});
  for (int i = 0; i < 3; ++i) nav.Update({3.05f, 0.0f, 3.0f});
  EXPECT_EQ(nav.state, S::等待);
  EXPECT_EQ(nav.normalizedDeltaPosition, glm::vec3(0.0f));
  EXPECT_EQ(nav.plans, 1) << "the failed plan is retried only after the interval";
}

TEST_F(NavSearchTest, OffTheMeshTargetLeadsStraightToItsNearestMeshPointWithinReach) {
  // The mesh ends half an agent radius inside the floor's edge at x = 30.
  engine::NavMeshHit edge;
  ASSERT_TRUE(nav_->mesh().SamplePosition({40.0f, 0.0f, 20.0f}, 20.0f, edge));
  const float meshEdgeX = edge.position.x;
  struct Case {
    float beyond;
    bool path;
  };
  for (Case c : {Case{3.0f, true}, Case{6.0f, false}}) {
    SCOPED_TRACE(c.beyond);
    nav.Initiate(brain_);
    nav.nextPathTime = 0.0;
    nav.activeNav = true;
    Place({20.0f, 0.0f, 20.0f});
    const glm::vec3 target(meshEdgeX + c.beyond, 0.0f, 20.0f);
    PlanTo(target);
    if (c.path) {
      ASSERT_EQ(nav.state, S::执行寻路);
      ASSERT_EQ(nav.corners.size(), 2u);
      EXPECT_NEAR(nav.corners[1].x, meshEdgeX, 0.05f);
      nav.Update(target);
      nav.Update(target);
      EXPECT_GT(nav.normalizedDeltaPosition.x, 0.99f);
    } else {
      EXPECT_EQ(nav.state, S::等待);
      EXPECT_EQ(nav.normalizedDeltaPosition, glm::vec3(0.0f));
    }
  }
}

TEST_F(NavSearchTest, ReplansOnlyWhenTheTargetJumpsAndTheIntervalHasPassed) {
  Place({-20.0f, 0.0f, 20.0f});
  glm::vec3 target(20.0f, 0.0f, 20.0f);
  PlanTo(target);
  ASSERT_EQ(nav.state, S::执行寻路);
  const double planned = engine::Time::time();
  // Drifting by less than a metre: followed on the old path, however long.
  Seconds(4.0f);
  nav.Update(target + glm::vec3(0.6f, 0.0f, 0.0f));
  EXPECT_EQ(nav.state, S::执行寻路);
  EXPECT_EQ(nav.plans, 1);
  // A 2 m jump right after a plan waits for the interval.
  nav.nextPathTime = engine::Time::time() + nav.nextPathInterval;
  target += glm::vec3(0.0f, 0.0f, -2.0f);
  nav.Update(target);
  EXPECT_EQ(nav.plans, 1);
  Seconds(3.1f);
  nav.Update(target);
  EXPECT_EQ(nav.plans, 2);
  EXPECT_EQ(nav.state, S::寻找);
  EXPECT_EQ(nav.lastTargetPosition, target);
  EXPECT_GT(engine::Time::time(), planned + 3.0);
}

TEST_F(NavSearchTest, NextPlanAfterArrivalWaitsForTheInterval) {
  Place({10.0f, 0.0f, 10.0f});
  const glm::vec3 target(14.0f, 0.0f, 10.0f);
  PlanTo(target);
  WalkOut(target);
  ASSERT_EQ(nav.state, S::等待);
  const glm::vec3 next(10.0f, 0.0f, 14.0f);
  nav.Update(next);
  EXPECT_EQ(nav.plans, 1) << "arrival came within the interval of the last plan";
  Seconds(3.1f);
  nav.Update(next);
  EXPECT_EQ(nav.plans, 2);
  EXPECT_EQ(nav.state, S::寻找);
}

TEST_F(NavSearchTest, HeightDoesNotCountForArrivalAndPlanningIsGatedButFollowingIsNot) {
  Place({10.0f, 0.0f, 10.0f});
  nav.state = S::执行寻路;
  nav.corners = {{10.0f, 5.0f, 10.0f}, {12.0f, 0.0f, 10.0f}};
  nav.cornerIndex = 0;
  nav.lastTargetPosition = {12.0f, 0.0f, 10.0f};
  nav.activeNav = false;
  nav.Update({12.0f, 0.0f, 10.0f});
  EXPECT_EQ(nav.cornerIndex, 1) << "a corner straight above the body is reached at once";
  nav.Update({12.0f, 0.0f, 10.0f});
  EXPECT_GT(nav.normalizedDeltaPosition.x, 0.99f) << "following goes on with planning switched off";
  // Planning off: a far jump of the target makes no new plan.
  nav.Update({-20.0f, 0.0f, -20.0f});
  EXPECT_EQ(nav.plans, 0);
}

TEST_F(NavSearchTest, EmptyPlanWarnsAndStops) {
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::Log::StartCapture();
  nav.state = S::寻找;
  nav.pathCorners.clear();
  nav.Update({1.0f, 0.0f, 1.0f});
  EXPECT_EQ(nav.state, S::等待);
  EXPECT_TRUE(engine::Log::CapturedContains("零角路径", engine::LogLevel::Warning));
  engine::Log::StopCapture();
}

}  // namespace
}  // namespace aitest
