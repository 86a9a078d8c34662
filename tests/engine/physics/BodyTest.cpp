/*
 * Exercises how a rigid body moves: falling, sleeping, forces, drag, spin, interpolation,
 * resizing, teleporting, kinematic motion and pooling, and finally whether a whole pile repeats
 * itself exactly. The fixture tests build a small scene with Floor, Ball and Box, advance time and
 * compare poses or velocities with values worked out by hand. Run and RunFrames go through whole
 * engine frames, where the number of physics steps varies, while PhysicsStep runs one step of a
 * given length for formulas pinned per step. The determinism test does without the fixture and
 * builds its own engine twice.
 */
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

using BodyTest = PhysicsTest;

// The drop from 3 to the resting height of 0.5 is 2.5 m and takes about 0.71 s at g, so the ball
// has landed by the first check at 1 s. The further 4 s are for it to settle and fall asleep.
TEST_F(BodyTest, SphereDroppedOnFloorComesToRestAndSleeps) {
  Floor();
  SceneObject* ball = Ball("ball", {0, 3, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  Run(1.0f);
  EXPECT_LT(ball->transform()->position().y, 0.6f) << "it fell";
  Run(4.0f);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(BodyTest, BodyWithGravityOffFloats) {
  SceneObject* ball = Ball("ball", {0, 3, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  Run(2.0f);
  EXPECT_FLOAT_EQ(ball->transform()->position().y, 3.0f);
  // Back on: it falls at g.
  ball->GetComponent<Rigidbody>()->SetUseGravity(true);
  Run(1.0f);
  // One second at g gives about -9.8 m/s; the bound of -9 leaves room for a step more or less.
  EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().y, -9.0f);
}

// Two equal boxes get the same push and only the first has its rotation frozen. The arm (0, 0.5,
// 0.5) crossed with the force (40, 0, 0) gives the torque (0, 20, -20), so the free box is urged
// to yaw and to tip, which shows that the push would turn the frozen one too.
TEST_F(BodyTest, FrozenRotationNeverTurnsUnderOffCentrePush) {
  Floor();
  SceneObject* box = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  Rigidbody* rb = box->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  SceneObject* free = Box("free", {5, 0.5f, 0}, {1, 1, 1});
  Rigidbody* fr = free->AddComponent<Rigidbody>();
  // The force is added anew each frame because it is used up by one step. The point is computed
  // from the current position so that the arm stays the same while the box slides.
  for (int i = 0; i < 30; ++i) {
    rb->AddForceAtPosition({40, 0, 0}, box->transform()->position() + glm::vec3(0, 0.5f, 0.5f));
    fr->AddForceAtPosition({40, 0, 0}, free->transform()->position() + glm::vec3(0, 0.5f, 0.5f));
    engine.RunFrames(1);
  }
  EXPECT_GT(box->transform()->position().x, 0.5f) << "the push moved it";
  EXPECT_TRUE(Mathf::VecEqual(box->transform()->rotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0.0f));
  EXPECT_GT(Mathf::Angle(free->transform()->rotation(), glm::quat(1, 0, 0, 0)), 5.0f) << "control: an unfrozen box turns";
}

// With interpolation the transform shows a pose between the last two physics poses, so it trails
// rb->position(). Constant velocity without gravity makes the earlier pose computable: 3 m/s over
// 0.02 s is 0.06 m per step.
TEST_F(BodyTest, InterpolatedDrawnPoseLiesBetweenLastTwoPhysicsPoses) {
  SceneObject* ball = Ball("ball", {0, 0, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb->SetVelocity({3, 0, 0});
  // 30 fps frames over 50 Hz steps: the frame ends part way into the next step.
  struct Probe : Component {
    // Set right after AddComponent, before a frame runs, since FixedUpdate dereferences it.
    Rigidbody* rb = nullptr;
    std::vector<float> physics;
    void FixedUpdate() override { physics.push_back(rb->position().x); }
  };
  Probe* probe = ball->AddComponent<Probe>();
  probe->rb = rb;
  for (int f = 0; f < 12; ++f) {
    engine.RunFrames(1);
    float last = rb->position().x;  // physics pose after the frame's last step
    // The pose one step earlier is not kept by the test, so it is derived from the constant speed.
    float before = last - 3.0f * 0.02f;
    float drawn = ball->transform()->position().x;
    EXPECT_FLOAT_EQ(rb->drawnPosition().x, drawn);
    EXPECT_GE(drawn, before - 1e-5f) << "frame " << f;
    EXPECT_LE(drawn, last + 1e-5f) << "frame " << f;
    // The time left over after the frame's last step sets the blend. A 1/30 s frame with one step
    // leaves 0.0133 s, a share of 0.667, so with poses 0 and 0.06 the ball is drawn at 0.04.
    double acc = engine.time().fixedAccumulator;
    EXPECT_NEAR(drawn, before + (last - before) * static_cast<float>(acc / 0.02), 1e-4f) << "frame " << f;
  }
  // The physics pose read in the steps matches what the body reports, not the drawn pose.
  ASSERT_GE(probe->physics.size(), 2u);
  // Consecutive FixedUpdate calls are one step apart, hence 3 x 0.02 = 0.06. Reading a drawn pose
  // here would give uneven gaps.
  EXPECT_NEAR(probe->physics[1] - probe->physics[0], 0.06f, 1e-5f);
}

// Pinned cases from the force-mode formulas, one step at h = 0.02 on a free body of mass 2.
struct ForceCase {
  const char* name;
  ForceMode mode;
  // The unit depends on the mode: a force, an acceleration, an impulse or a velocity.
  glm::vec3 input;
  glm::vec3 dvAtOnce;     // velocity change visible before the step
  glm::vec3 dvAfterStep;  // after one step
};

TEST_F(BodyTest, ForceModesMatchTheirFormulas) {
  const float m = 2.0f, h = 0.02f;
  const ForceCase cases[] = {
      {"force", ForceMode::Force, {10, 0, 0}, {0, 0, 0}, {10 * h / m, 0, 0}},
      {"acceleration", ForceMode::Acceleration, {0, 5, 0}, {0, 0, 0}, {0, 5 * h, 0}},
      {"impulse", ForceMode::Impulse, {0, 0, 4}, {0, 0, 4 / m}, {0, 0, 4 / m}},
      {"velocity change", ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Ball(c.name, {0, 100, 0}, 0.5f, m);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    // Gravity would add its own 0.02 x g to the change being measured.
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->AddForce(c.input, c.mode);
    EXPECT_NEAR(glm::length(rb->velocity() - c.dvAtOnce), 0.0f, 1e-6f);
    world->PhysicsStep(h);
    EXPECT_NEAR(glm::length(rb->velocity() - c.dvAfterStep), 0.0f, 1e-6f);
    // Forces clear after their step.
    world->PhysicsStep(h);
    // A force kept for a second step would read 0.2 m/s here instead of 0.1.
    EXPECT_NEAR(glm::length(rb->velocity() - c.dvAfterStep), 0.0f, 1e-6f);
    // Each case puts its ball on the same spot, so the used one must leave the world before the
    // next is made, or the two would push each other apart.
    o->SetActive(false);
  }
}

// Two forces of 50 N on 1 kg over one step of 0.02 s give 2 m/s. If the sum were applied again in
// the frame's second step, the result would be 4.
TEST_F(BodyTest, ForcesAddedBetweenStepsActInTheNextStepOnly) {
  SceneObject* o = Ball("b", {0, 0, 0}, 0.5f, 1.0f);
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->AddForce({50, 0, 0});  // from a frame step
  rb->AddForce({50, 0, 0});  // they add up
  engine.RunFrames(1);      // 1/30 s: one or two steps, only the first carries it
  EXPECT_NEAR(rb->velocity().x, 100.0f * 0.02f, 1e-5f);
}

struct ExplosionCase {
  const char* name;
  float radius, upwards;
  glm::vec3 body;
  glm::vec3 expectDv;  // force 100, mass 1, force mode: dv = F x h x falloff along the direction
};

// The falloff is 1 - distance / radius: 5 of 10 leaves 0.5, 2 of 8 leaves 0.75, and past the
// radius nothing is left. Full strength is 100 x 0.02 = 2 m/s. The upward modifier bends the
// direction but not the distance, so 4 of 8 still gives half: 1 m/s along (0.8, 0.6, 0).
TEST_F(BodyTest, ExplosionForceFallsOffLinearlyAndLiftsWithTheUpwardModifier) {
  const float F = 100.0f, h = 0.02f;
  const ExplosionCase cases[] = {
      {"at half the radius", 10, 0, {5, 0, 0}, {F * h * 0.5f, 0, 0}},
      {"at a quarter", 8, 0, {0, 0, -2}, {0, 0, -F * h * 0.75f}},
      {"beyond the radius", 4, 0, {5, 0, 0}, {0, 0, 0}},
      {"radius zero: full force far away", 0, 0, {50, 0, 0}, {F * h, 0, 0}},
      // centre lowered by 3: direction (4, 3, 0)/5, distance still 4 from the real centre.
      {"upward modifier", 8, 3, {4, 0, 0}, glm::vec3(0.8f, 0.6f, 0) * (F * h * 0.5f)},
  };
  for (const ExplosionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Ball(c.name, c.body, 0.5f, 1.0f);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddExplosionForce(F, {0, 0, 0}, c.radius, c.upwards);
    world->PhysicsStep(h);
    EXPECT_NEAR(glm::length(rb->velocity() - c.expectDv), 0.0f, 1e-5f)
        << rb->velocity().x << "," << rb->velocity().y << "," << rb->velocity().z;
    // Two cases use the same spot and another lies 1 m from it, so a leftover ball would disturb
    // the later ones.
    o->SetActive(false);
  }
}

// Two steps leave 10 x 0.9 x 0.9 = 8.1 m/s. An exponential drag would leave about 8.19, which the
// tolerance tells apart.
TEST_F(BodyTest, DragFollowsTheLinearRule) {
  SceneObject* o = Ball("b", {0, 0, 0});
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(5.0f);  // keeps 1 - 5 x 0.02 = 0.9 per step
  rb->SetVelocity({10, 0, 0});
  world->PhysicsStep(0.02f);
  world->PhysicsStep(0.02f);
  EXPECT_NEAR(rb->velocity().x, 10.0f * 0.9f * 0.9f, 1e-3f);
}

TEST_F(BodyTest, PointVelocityCombinesSpinAndTranslation) {
  SceneObject* o = Ball("b", {0, 10, 0});
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  rb->SetAngularVelocity({0, 2, 0});
  // Spin (0, 2, 0) crossed with the arm (0, 0, 1) is (2, 0, 0), so the point moves at (3, 0, 0).
  // No step is needed; the velocities just set are used directly.
  glm::vec3 v = rb->GetPointVelocity({0, 10, 1});  // 1 m ahead of the centre
  EXPECT_NEAR(glm::length(v - (glm::vec3(1, 0, 0) + glm::cross(glm::vec3(0, 2, 0), glm::vec3(0, 0, 1)))), 0.0f, 1e-5f);
}

// The foot of the capsule is centre minus half the height, and both shrink in step to keep it at
// the object's origin: after one frame the height is 1.667 and the centre 0.833, so the foot stays
// at 0. The target of 1.08 is reached in six frames; the others check that nothing drifts
// afterwards.
TEST_F(BodyTest, CapsuleShrunkAtRunTimeStaysOnTheFloor) {
  Floor();
  SceneObject* guy = scene.CreateObject("guy");
  auto* cap = guy->AddComponent<CapsuleCollider>();
  cap->SetHeight(1.8f);
  cap->SetRadius(0.3f);
  cap->SetCenter({0, 0.9f, 0});
  Rigidbody* rb = guy->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  rb->SetMass(70.0f);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Run(1.0f);
  ASSERT_NEAR(guy->transform()->position().y, 0.0f, 0.02f);
  int enters = 0;
  struct Count : Component {
    int* enters;
    void OnCollisionEnter(const Collision&) override { ++*enters; }
  };
  // Attached after the capsule has settled, so that its first landing is not counted. The pointer
  // is set before another step can call the hook.
  guy->AddComponent<Count>()->enters = &enters;
  // Crouch as the locomotion does it: height and centre move every frame.
  for (int f = 0; f < 60; ++f) {
    cap->SetHeight(Mathf::MoveTowards(cap->height(), 1.8f * 0.6f, 4.0f / 30.0f));
    cap->SetCenter(Mathf::MoveTowards(cap->center(), glm::vec3(0, 0.9f * 0.6f, 0), 2.0f / 30.0f));
    engine.RunFrames(1);
    float y = guy->transform()->position().y;
    EXPECT_GT(y, -0.03f) << "sank at frame " << f;
    EXPECT_LT(y, 0.05f) << "lifted at frame " << f;
  }
  EXPECT_FLOAT_EQ(cap->height(), 1.08f);
  EXPECT_NEAR(cap->bounds().min().y, 0.0f, 0.03f);
  EXPECT_EQ(enters, 0) << "a resize is not a new contact";
  // And standing up again.
  for (int f = 0; f < 60; ++f) {
    cap->SetHeight(Mathf::MoveTowards(cap->height(), 1.8f, 4.0f / 30.0f));
    cap->SetCenter(Mathf::MoveTowards(cap->center(), glm::vec3(0, 0.9f, 0), 2.0f / 30.0f));
    engine.RunFrames(1);
  }
  Run(0.5f);
  EXPECT_NEAR(guy->transform()->position().y, 0.0f, 0.02f);
}

TEST_F(BodyTest, WritingTheTransformTeleportsTheBody) {
  Floor();
  SceneObject* ball = Ball("ball", {0, 0.5f, 0});
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  Run(0.5f);
  ball->transform()->SetPosition({20, 5, 0});
  // No step has run since the write, so the read itself must reflect the new transform.
  EXPECT_NEAR(glm::length(rb->position() - glm::vec3(20, 5, 0)), 0.0f, 1e-5f) << "queries and reads see it at once";
  Run(2.0f);
  EXPECT_NEAR(ball->transform()->position().x, 20.0f, 1e-3f);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
}

// The mover shifts the parent, not the deck, so the deck's kinematic body has to follow through
// the hierarchy. The deck's top is at 1 + 0.1 = 1.1, just where the crate's underside starts.
TEST_F(BodyTest, KinematicBodyUnderMovingParentFollowsAndCarries) {
  Floor();
  SceneObject* carrier = scene.CreateObject("carrier");
  SceneObject* deck = Box("deck", {0, 1, 0}, {4, 0.2f, 4}, 0, carrier);
  Rigidbody* deckBody = deck->AddComponent<Rigidbody>();
  deckBody->SetIsKinematic(true);
  SceneObject* crate = Box("crate", {0, 1.6f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  // A platform moves in the physics step, 1.5 m/s.
  struct Mover : Component {
    // 0.03 m per step, and 50 steps a second make 1.5 m.
    void FixedUpdate() override { transform()->Translate({1.5f * 0.02f, 0, 0}, true); }
  };
  Run(1.0f);
  Mover* mover = carrier->AddComponent<Mover>();
  Run(1.0f);
  mover->SetEnabled(false);
  float x = carrier->transform()->position().x;
  EXPECT_NEAR(x, 1.5f, 0.05f);
  // With the mover off the carrier stands still, and one more frame lets the body catch up before
  // the poses are compared.
  engine.RunFrames(1);
  EXPECT_NEAR(deckBody->position().x, x, 1e-4f);
  EXPECT_NEAR(deck->transform()->position().x, x, 1e-4f);
  // The crate starts from rest and is dragged up to speed by friction, so it may lag behind the
  // 1.5 m.
  EXPECT_GT(crate->transform()->position().x, 0.8f) << "friction carried the crate";
}

// Parenting keeps the world pose, so local x becomes 10 - 10 = 0. Half a second of free fall is
// about 1.2 m, a little more than the 1 m asked for. Applying the parent's offset to the body a
// second time would show as x = 20.
TEST_F(BodyTest, DynamicBodyUnderAnotherObjectKeepsItsOwnPose) {
  SceneObject* holder = scene.CreateObject("holder");
  holder->transform()->SetPosition({10, 0, 0});
  SceneObject* ball = Ball("ball", {10, 5, 0});
  ball->transform()->SetParent(holder->transform());
  Run(0.5f);
  EXPECT_LT(ball->transform()->position().y, 5.0f - 1.0f);
  EXPECT_NEAR(ball->transform()->position().x, 10.0f, 1e-4f);
  EXPECT_NEAR(ball->transform()->localPosition().x, 0.0f, 1e-4f);
}

TEST_F(BodyTest, MovePositionOfKinematicPushesWhatIsInTheWay) {
  Floor();
  SceneObject* pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1});
  Rigidbody* kb = pusher->AddComponent<Rigidbody>();
  kb->SetIsKinematic(true);
  SceneObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Run(0.3f);
  for (int f = 0; f < 30; ++f) {
    // Each target builds on the position read back, which is already the previous target. Over 30
    // frames the pusher goes from -2 to 1, through the place where the crate stood.
    kb->MovePosition(kb->position() + glm::vec3(0.1f, 0, 0));
    EXPECT_NEAR(kb->position().x, -2.0f + 0.1f * (f + 1), 1e-4f) << "reads back the target";
    engine.RunFrames(1);
  }
  EXPECT_GT(crate->transform()->position().x, 0.5f);
}

// 200 pooled copies parked inactive on one spot.
TEST_F(BodyTest, ParkedInactiveCopiesAreOutOfTheWorldUntilActivated) {
  Floor();
  // Brings the floor into the world before the baseline is counted.
  world->SyncTransforms();
  int base = world->bulletObjectCount();
  std::vector<SceneObject*> pool;
  for (int i = 0; i < 200; ++i) {
    SceneObject* o = Ball("copy", {0, 0.5f, 0});
    o->SetActive(false);
    pool.push_back(o);
  }
  engine.RunFrames(3);
  EXPECT_EQ(world->bulletObjectCount(), base);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 0}, 1.0f, Physics::AllLayers).size() == 1) << "only the floor";
  // The ray ends at y = 0.8, above the floor but below the top of a ball resting there at y = 1,
  // so a parked copy would be hit.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.2f));
  for (SceneObject* o : pool) EXPECT_EQ(o->transform()->position(), glm::vec3(0, 0.5f, 0)) << "nobody pushed";

  for (int i = 0; i < 200; ++i) {
    pool[i]->SetActive(true);
    // Moved before the next step, so a copy is not simulated on the crowded parking spot. The grid
    // has 20 columns 2 m apart, wider than a ball: i = 25 goes to column 5, row 1, which is x =
    // -10, z = -8.
    pool[i]->transform()->SetPosition({(i % 20) * 2.0f - 20.0f, 3.0f, (i / 20) * 2.0f - 10.0f});
    engine.RunFrames(1);
  }
  EXPECT_EQ(world->bulletObjectCount(), base + 200);
  Run(3.0f);
  for (SceneObject* o : pool) {
    EXPECT_NEAR(o->transform()->position().y, 0.5f, 0.03f) << "each fell and rests";
  }
  // Parked again: gone again, and nothing is reported at the spot.
  for (SceneObject* o : pool) o->SetActive(false);
  // Counted without a step in between: deactivation takes the bodies out at once.
  EXPECT_EQ(world->bulletObjectCount(), base);
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 30.0f, ~1u).size(), 0u);
}

// Same inputs, same results: two runs from scratch give bit-identical poses.
std::vector<float> RunPile() {
  // The engine is local and dies on return, so a second call inherits no state from the first.
  Engine e;
  e.AddModule<PhysicsWorld>();
  Scene& s = e.scene();
  SceneObject* floor = s.CreateObject("floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 30; ++i) {
    SceneObject* o = s.CreateObject("b");
    // Small sideways offsets and different angles make the pile topple and collide instead of
    // stacking neatly. For i = 7 the position is (0.3, 5.9, 0.4).
    o->transform()->SetPosition({(i % 3) * 0.3f, 1.0f + i * 0.7f, (i % 5) * 0.2f});
    o->transform()->SetEulerAngles({i * 7.0f, i * 13.0f, 0});
    if (i % 2)
      o->AddComponent<BoxCollider>()->SetSize({0.6f, 0.4f, 0.8f});
    else
      o->AddComponent<SphereCollider>()->SetRadius(0.3f);
    o->AddComponent<Rigidbody>()->SetMass(1.0f + i * 0.1f);
    objs.push_back(o);
  }
  e.RunFrames(90);
  std::vector<float> out;
  for (SceneObject* o : objs) {
    glm::vec3 p = o->transform()->position();
    glm::quat q = o->transform()->rotation();
    // Seven floats per body in creation order, 210 in all.
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
  std::vector<float> a = RunPile();
  std::vector<float> b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats: even 0 and -0 would differ. The size check
  // before it keeps memcmp inside both buffers.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine::test
