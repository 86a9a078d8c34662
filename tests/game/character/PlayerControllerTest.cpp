#include <cmath>

#include "MotionFixture.h"
#include "game/character/ToolsMath.h"

namespace motiontest {
namespace {

using engine::Mathf;

// ---- physics base ----

TEST_F(MotionTest, GravityIsGlobalWhateverTheFacingAndZeroAtTheTarget) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(1);
  for (glm::vec3 euler : {glm::vec3(0, 0, 0), glm::vec3(0, 90, 0), glm::vec3(40, 10, 70)}) {
    c.root->transform()->SetRotation(Mathf::Euler(euler));
    EXPECT_EQ(c.pc->GetGravity(), engine::Physics::gravity());
  }
  engine::SceneObject* target = S().CreateObject("Planet");
  target->transform()->SetPosition(c.root->transform()->position());
  c.pc->gravityTarget = target;
  EXPECT_EQ(c.pc->GetGravity(), glm::vec3(0.0f));
  target->transform()->SetPosition(c.root->transform()->position() + glm::vec3(10, 0, 0));
  glm::vec3 g = c.pc->GetGravity();
  EXPECT_NEAR(g.x, glm::length(engine::Physics::gravity()), 1e-4f);
  EXPECT_NEAR(g.y, 0.0f, 1e-5f);
}

TEST_F(MotionTest, GroundProbeMissLeavesPresetPointAndNoCollider) {
  Character c = MakeCharacter({0, 10, 0});  // no floor at all
  c.body->SetUseGravity(false);
  Frames(2);
  const engine::RaycastHit& h = c.pc->hit;
  EXPECT_FALSE(h.collider);
  glm::vec3 expected = c.root->transform()->position() - glm::vec3(0, c.pc->airborneThreshold, 0);
  EXPECT_NEAR(h.point.y, expected.y, 0.05f);
  EXPECT_EQ(h.normal, glm::vec3(0, 1, 0));
  EXPECT_FALSE(c.pc->onGround());
}

TEST_F(MotionTest, CapsuleScalesTowardsCrouchAtItsRates) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(1);
  auto* cap = c.root->GetComponent<engine::CapsuleCollider>();
  c.pc->ScaleCapsule(1.0f);
  EXPECT_EQ(cap->height(), 1.8f);
  EXPECT_EQ(cap->center(), glm::vec3(0, 0.9f, 0));
  c.info->state.crouch = true;
  Frames(3);  // 0.1 s: the height moves 4 units/s, the centre 2 units/s
  EXPECT_NEAR(cap->height(), 1.8f - 0.4f, 1e-3f);
  EXPECT_NEAR(cap->center().y, 0.9f - 0.2f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(cap->height(), 1.8f * 0.6f, 1e-4f);
  EXPECT_NEAR(cap->center().y, 0.9f * 0.6f, 1e-4f);
  EXPECT_FALSE(c.pc->animState.jump);
}

// ---- locomotion ----

TEST_F(MotionTest, IdleOnSlopeParksWithGravityOffAndMovesAgainWithInput) {
  // A 25 degree slope: a frictionless capsule would slide straight down it.
  Box("Slope", {0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, {-25.0f, 0.0f, 0.0f});
  Character c = MakeCharacter({0.0f, 1.5f, 0.0f});
  Frames(45);  // drop onto the slope and settle
  ASSERT_TRUE(c.pc->onGround());
  glm::vec3 parkedAt = c.root->transform()->position();
  Frames(60);
  EXPECT_FALSE(c.body->useGravity());
  EXPECT_EQ(c.body->velocity(), glm::vec3(0.0f));
  EXPECT_NEAR(glm::distance(c.root->transform()->position(), parkedAt), 0.0f, 0.01f);

  c.info->state.move = {0.0f, 0.0f, 0.8f};
  Frames(1);
  EXPECT_TRUE(c.body->useGravity());
}

TEST_F(MotionTest, NoRegroundingWithinATenthOfASecondOfAJump) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  c.pc->smoothJump = false;
  Frames(10);
  ASSERT_TRUE(c.pc->onGround());
  c.info->state.jump = true;
  Frames(1);
  ASSERT_TRUE(c.pc->animState.jump);
  c.info->state.jump = false;
  const float jumpedAt = Now();
  // Pin the character to the floor, as if a ceiling stopped it at once.
  c.body->SetPosition({0, 0, 0});
  c.body->SetVelocity(glm::vec3(0.0f));
  c.pc->jumpPower = 1000.0f;  // the rising rule cannot be what holds it
  bool groundedEarly = false;
  while (Now() - jumpedAt < 0.09f) {
    c.body->SetPosition({0, 0, 0});
    c.body->SetVelocity(glm::vec3(0.0f));
    Frames(1);
    if (Now() - jumpedAt <= 0.1f && c.pc->onGround()) groundedEarly = true;
  }
  EXPECT_FALSE(groundedEarly);
  Frames(4);
  EXPECT_TRUE(c.pc->onGround());
}

TEST_F(MotionTest, NoRegroundingWhileRisingAtHalfTheJumpSpeed) {
  struct Case {
    float rise;
    bool grounds;
  } cases[] = {{7.0f, false}, {6.8f, false}, {4.0f, true}, {0.0f, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "rising at " << k.rise);
    TearDown();
    SetUp();
    Floor();
    Character c = MakeCharacter({0, 3, 0});
    Frames(10);  // falling, well after any jump window
    ASSERT_FALSE(c.pc->onGround());
    // Rise high above the floor first, so the speed the ground check reads is this rise.
    for (int i = 0; i < 2; ++i) {
      c.body->SetPosition({0, 3, 0});
      c.body->SetVelocity({0, k.rise, 0});
      Frames(1);
    }
    ASSERT_FALSE(c.pc->onGround());
    bool grounded = false;
    for (int i = 0; i < 6; ++i) {
      // Just above the floor and moving up: only the speed decides.
      c.body->SetPosition({0, 0.02f, 0});
      c.body->SetVelocity({0, k.rise, 0});
      Frames(1);
      grounded = grounded || c.pc->onGround();
    }
    EXPECT_EQ(grounded, k.grounds);
  }
}

TEST_F(MotionTest, JumpTakesOffAtJumpPowerAndLands) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(10);
  c.info->state.jump = true;
  Frames(1);
  c.info->state.jump = false;
  float peak = 0.0f;
  bool left = false;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    peak = std::max(peak, c.root->transform()->position().y);
    left = left || !c.pc->onGround();
  }
  EXPECT_TRUE(left);
  // 12 m/s against 9.81 m/s2 peaks at 7.34 m; the smoothed take-off loses a little.
  EXPECT_NEAR(peak, 7.34f, 0.734f);
  EXPECT_TRUE(c.pc->onGround());
  EXPECT_NEAR(c.root->transform()->position().y, 0.0f, 0.05f);
}

// However far it falls, the body never ends a step in the floor, and it lands once: grounded from
// the first touch on, with no airborne frame in between.
TEST_F(MotionTest, AFallOfAnyHeightLandsOnTheFloorNotInIt) {
  Floor();
  for (float height : {2.0f, 20.0f, 100.0f, 250.0f}) {
    SCOPED_TRACE(testing::Message() << "from " << height << " m");
    Character c = MakeCharacter({0, height, 0});
    float lowest = height;
    int touched = -1, relapses = 0;
    for (int i = 0; i < 400 && (touched < 0 || i < touched + 45); ++i) {
      Frames(1);
      lowest = std::min(lowest, c.root->transform()->position().y);
      if (touched < 0 && c.pc->onGround()) touched = i;
      else if (touched >= 0 && !c.pc->onGround()) ++relapses;
    }
    ASSERT_GE(touched, 0);
    EXPECT_GT(lowest, -0.06f);
    EXPECT_EQ(relapses, 0);
    EXPECT_NEAR(c.root->transform()->position().y, 0.0f, 0.05f);
    S().Destroy(c.root);
  }
}

TEST_F(MotionTest, DoubleJumpNeedsAReleaseAndComesOncePerAirbornePhase) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  c.pc->doubleJumpEnabled = true;
  Frames(10);
  auto press = [&](bool down) {
    c.info->state.jump = down;
    Frames(1);
  };
  press(true);
  ASSERT_TRUE(c.pc->animState.jump);
  for (int i = 0; i < 8; ++i) press(true);  // held: no double jump
  EXPECT_FALSE(c.pc->doubleJumped);
  press(false);
  EXPECT_TRUE(c.pc->jumpReleased);
  press(true);
  EXPECT_TRUE(c.pc->doubleJumped);
  EXPECT_TRUE(c.pc->animState.doubleJump);
  EXPECT_NEAR(c.body->velocity().y, 12.0f, 0.5f);
  Frames(6);
  press(false);
  const float vy = c.body->velocity().y;
  press(true);  // a third press in the same phase does nothing
  EXPECT_LT(c.body->velocity().y, vy);
  press(false);
  for (int i = 0; i < 150 && !c.pc->onGround(); ++i) Frames(1);
  ASSERT_TRUE(c.pc->onGround());
  EXPECT_FALSE(c.pc->doubleJumped);  // landing re-arms it
  // Without the switch there is none at all.
  c.pc->doubleJumpEnabled = false;
  press(true);
  press(false);
  press(true);
  EXPECT_FALSE(c.pc->doubleJumped);
}

TEST_F(MotionTest, WallRunWindowFollowsTheJumpStart) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(2);
  c.info->state.move = {0, 0, 0.8f};
  const float now = Now();
  struct Case {
    float sinceJumpStart;
    float velocityY;
    float moveLength;
    bool can;
  } cases[] = {
      {-0.05f, 0.0f, 0.8f, false},  // before the jump started
      {0.0f, 0.0f, 0.8f, true},   {0.5f, 5.0f, 0.8f, true},  {0.99f, -0.9f, 0.8f, true},
      {1.05f, 0.0f, 0.8f, false},                              // past wallRunMaxLength
      {0.5f, -1.5f, 0.8f, false},                              // falling too fast
      {0.5f, 0.0f, 0.5f, false},                               // not pushing hard enough
      {0.5f, 0.0f, 0.6f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "t=" << k.sinceJumpStart << " vy=" << k.velocityY << " m=" << k.moveLength);
    c.pc->jumpEndTime = now - k.sinceJumpStart + 0.1f;
    c.pc->velocityY = k.velocityY;
    c.info->state.move = {0, 0, k.moveLength};
    EXPECT_EQ(c.pc->CanWallRun(), k.can);
  }
}

TEST_F(MotionTest, WallRunLocksOutForHalfASecondAfterItEnds) {
  Floor();
  Box("Wall", {0.0f, 3.0f, 2.0f}, {10.0f, 6.0f, 0.4f});
  Character c = MakeCharacter({0, 0, 0});
  Frames(20);  // past the lock-out that holds from the start of the run
  c.info->state.move = {0, 0, 0.8f};
  // Keep the run window open frame by frame, then close it and reopen it.
  auto openWindow = [&] { c.pc->jumpEndTime = Now() + 0.1f; };
  openWindow();
  Frames(3);
  EXPECT_GT(c.pc->wallRunWeight, 0.0f);
  c.pc->jumpEndTime = Now() - 5.0f;  // window over: the run ends
  Frames(1);
  const float endedAt = c.pc->wallRunEndTime;
  EXPECT_NEAR(endedAt, Now(), 0.04f);
  for (int i = 0; i < 8; ++i) Frames(1);
  EXPECT_EQ(c.pc->wallRunWeight, 0.0f);
  float firstAgain = -1.0f;
  for (int i = 0; i < 30 && firstAgain < 0.0f; ++i) {
    openWindow();
    Frames(1);
    if (c.pc->wallRunWeight > 0.0f) firstAgain = Now();
  }
  ASSERT_GT(firstAgain, 0.0f);
  EXPECT_GE(firstAgain - endedAt, 0.5f - 1e-4f);
  EXPECT_LT(firstAgain - endedAt, 0.5f + 0.07f);
}

TEST_F(MotionTest, PlatformVelocityIsCarried) {
  // A heavy slab sliding sideways at 2 m/s, held at its height.
  engine::SceneObject* slab = Box("Slab", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 30.0f});
  auto* pb = slab->AddComponent<engine::Rigidbody>();
  pb->SetMass(100000.0f);
  pb->SetUseGravity(false);
  pb->SetConstraints(engine::kFreezeRotation | engine::kFreezePositionY | engine::kFreezePositionZ);
  Character c = MakeCharacter({0, 0.05f, 0});
  Frames(2);
  pb->SetVelocity({2.0f, 0.0f, 0.0f});
  Frames(10);
  const float slabX0 = slab->transform()->position().x;
  const float charX0 = c.root->transform()->position().x;
  Frames(60);
  const float slabMoved = slab->transform()->position().x - slabX0;
  const float charMoved = c.root->transform()->position().x - charX0;
  EXPECT_NEAR(slabMoved, 4.0f, 0.2f);
  EXPECT_NEAR(charMoved, slabMoved, 0.3f);
  EXPECT_NEAR(c.pc->platformVelocity.x, 2.0f, 0.1f);
}

TEST_F(MotionTest, SuspendedControllerTouchesNeitherVelocityNorGravity) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(10);
  struct Case {
    const char* what;
    bool car, dying, fly;
  } cases[] = {{"car", true, false, false}, {"dying", false, true, false}, {"fly", false, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.pc->isCar = k.car;
    c.info->DeaDying = k.dying;
    c.info->Fly = k.fly;
    c.body->SetUseGravity(false);
    c.info->state.move = {0, 0, 0.8f};
    c.pc->Move({0, 0, 1}, Mathf::Identity());
    c.pc->OnUpdate();
    EXPECT_FALSE(c.body->useGravity());
    EXPECT_EQ(c.body->velocity(), glm::vec3(0.0f));
    c.pc->fixedDeltaTime = 0.0f;
    c.pc->fixedDeltaPosition = glm::vec3(0.0f);
  }
}

TEST_F(MotionTest, RootMotionBecomesGroundSpeedAndNoneMeansPlatformOnly) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(10);
  c.info->state.move = {0, 0, 0.8f};
  // The animator moved the model 4 m/s forward over the last frame.
  const float dt = engine::Time::deltaTime();
  c.pc->Move({0, 0, 4.0f * dt}, Mathf::Identity());
  c.pc->OnUpdate();
  EXPECT_NEAR(c.body->velocity().z, 4.0f, 1e-3f);
  // Nothing from the animator: only the (still) platform, so no horizontal speed.
  c.pc->OnUpdate();
  EXPECT_NEAR(c.body->velocity().x, 0.0f, 1e-4f);
  EXPECT_NEAR(c.body->velocity().z, 0.0f, 1e-4f);
}

TEST_F(MotionTest, TurnsTowardsTheMoveDirection) {
  Floor();
  Character c = MakeCharacter({0, 0, 0});
  Frames(5);
  c.info->state.move = {0.8f, 0.0f, 0.0f};  // to the right
  Frames(60);
  glm::vec3 f = c.root->transform()->forward();
  EXPECT_GT(f.x, 0.98f);
  EXPECT_NEAR(c.pc->GetAngleFromForward({1, 0, 0}), 0.0f, 5.0f);
  EXPECT_NEAR(c.pc->GetAngleFromForward({0, 0, -1}), 90.0f, 5.0f);  // now on the right
  EXPECT_NEAR(c.pc->GetAngleFromForward({0, 0, 1}), -90.0f, 5.0f);
}

}  // namespace
}  // namespace motiontest
