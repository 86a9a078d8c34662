// The ragdoll against real Bullet and the real animator: tracking, knock-over, death, and back.
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "RagdollRig.h"
#include "engine/core/Mathf.h"

namespace ragdolltest {
namespace {

constexpr int kMuscles = RagdollLayout::kMuscleCount;

float Speed(const Character& c) {
  float s = 0.0f;
  for (int i = 0; i < kMuscles; ++i) s = std::max(s, glm::length(c.puppet->muscleBody(i)->velocity()));
  return s;
}

int ConstraintCount(PhysicsWorld* w) { return w->bulletWorld()->getNumConstraints(); }

// The clip's hips bob in straight segments with sharp turns where a foot lands (a 3 m/s reversal
// within one frame); no body with mass follows such a corner exactly, so the trunk's height is
// where most of the error lives. Along the ground, where the run is smooth, it is millimetres.
TEST_F(RagdollScene, AtFullWeightsTheBodiesTrackARunningCharacter) {
  Character c = Make("Run");
  Run(0.5f);
  const glm::vec3 start = c.animator->transform()->position();
  c.puppet->SetMode(RagdollMode::Active);
  ASSERT_TRUE(c.puppet->simulating());

  std::vector<glm::vec3> last(kMuscles);
  for (int i = 0; i < kMuscles; ++i) last[static_cast<size_t>(i)] = c.puppet->muscle(i).targetPosition;
  std::vector<float> sum(kMuscles, 0.0f);
  float worst = 0.0f, trunkFlat = 0.0f;
  int frames = 0;
  for (int f = 0; f < 100; ++f) {
    engine.Frame();
    // The bodies are at the physics clock, which trails the animation by what is left in the
    // accumulator: carry each target back by its own motion over the last frame.
    const float behind = static_cast<float>(engine.time().fixedAccumulator);
    const bool counted = f >= 10;  // after settling in from the kinematic pose
    for (int i = 0; i < kMuscles; ++i) {
      glm::vec3 target = c.puppet->muscle(i).targetPosition;
      glm::vec3 v = (target - last[static_cast<size_t>(i)]) / engine.time().deltaTime;
      last[static_cast<size_t>(i)] = target;
      if (!counted) continue;
      glm::vec3 d = c.puppet->muscleBody(i)->position() - (target - v * behind);
      float err = glm::length(d);
      worst = std::max(worst, err);
      sum[static_cast<size_t>(i)] += err;
      if (i == static_cast<int>(RagdollMuscle::Hips) || i == static_cast<int>(RagdollMuscle::Torso) ||
          i == static_cast<int>(RagdollMuscle::Head))
        trunkFlat += glm::length(glm::vec2(d.x, d.z)) / 3.0f;
    }
    if (counted) ++frames;
  }
  float all = 0.0f;
  for (int i = 0; i < kMuscles; ++i) {
    float mean = sum[static_cast<size_t>(i)] / static_cast<float>(frames);
    EXPECT_LT(mean, 0.08f) << c.puppet->muscle(i).def.name;
    all += mean / kMuscles;
  }
  RecordProperty("mean_error_mm", static_cast<int>(all * 1000.0f));
  RecordProperty("worst_error_mm", static_cast<int>(worst * 1000.0f));
  RecordProperty("trunk_ground_error_mm", static_cast<int>(trunkFlat / static_cast<float>(frames) * 1000.0f));
  EXPECT_LT(all, 0.04f);
  EXPECT_LT(worst, 0.15f);
  EXPECT_LT(trunkFlat / static_cast<float>(frames), 0.01f);
  // It really ran: about 4 m/s for 3 s.
  EXPECT_GT(glm::length(c.animator->transform()->position() - start), 10.0f);
  EXPECT_EQ(ConstraintCount(world), kMuscles - 1);
}

TEST_F(RagdollScene, WhileActiveTheDrawnSkeletonFollowsTheBodies) {
  Character c = Make("Idle");
  Run(0.2f);
  c.puppet->SetMode(RagdollMode::Active);
  c.puppet->pinWeight = 0.2f;
  c.puppet->muscleWeight = 0.2f;
  c.Muscle(RagdollMuscle::Torso)->AddExplosionForce(8000.0f, c.Com(RagdollMuscle::Torso) + glm::vec3(0, 0, 1), 10.0f);
  Run(0.4f);  // mid-fall, far from the animated pose
  const Skeleton& sk = *c.animator->avatar();
  float farthest = 0.0f;
  for (int i = 0; i < kMuscles; ++i) {
    const Muscle& m = c.puppet->muscle(i);
    Rigidbody* b = c.puppet->muscleBody(i);
    farthest = std::max(farthest, glm::length(m.targetPosition - b->drawnPosition()));
    EXPECT_LT(Mathf::Angle(c.animator->BoneWorldRotation(m.def.bone), b->drawnRotation()), 0.1f) << m.def.name;
    // The bone objects the renderer and the game read agree with the pose.
    Transform* bone = c.animator->GetBoneTransform(m.def.bone);
    EXPECT_LT(Mathf::Angle(bone->rotation(), b->drawnRotation()), 0.1f) << m.def.name;
  }
  EXPECT_LT(glm::length(c.animator->BoneWorldPosition(sk.humanBone(HumanBone::Hips)) -
                        c.puppet->firstJoint()->position()),
            1e-3f);
  EXPECT_GT(farthest, 0.3f);  // the pose shown is the bodies', not the animation's
}

// A blast on the upper body at low weights throws the character over; it lands on its back when
// hit from the front and on its face when hit from behind, and lies still.
TEST_F(RagdollScene, AtLowWeightsABlastOnTheUpperBodyThrowsItOverToRest) {
  struct Case {
    const char* name;
    float side;       // where the blast comes from along the character's forward axis
    float faceUp;     // sign of the upper body's forward axis at rest: +1 on its back
  };
  for (const Case& k : {Case{"from the front", 1.0f, 1.0f}, Case{"from behind", -1.0f, -1.0f}}) {
    SCOPED_TRACE(k.name);
    Character c = Make("Idle", {k.side * 20.0f, 0, 0}, false, k.name);
    Run(0.3f);
    c.puppet->SetMode(RagdollMode::Active);
    Run(0.3f);
    const glm::vec3 before = c.Com(RagdollMuscle::Torso);
    EXPECT_NEAR(before.y, c.puppet->muscle(RagdollMuscle::Torso).targetPosition.y + 0.2f, 0.05f);
    c.puppet->pinWeight = 0.2f;
    c.puppet->muscleWeight = 0.2f;
    Rigidbody* hit = c.Muscle(RagdollMuscle::Torso);
    hit->AddExplosionForce(10000.0f, before + glm::vec3(0, 0, k.side), 10.0f, 0.0f, ForceMode::Force);
    Run(0.25f);
    // In flight: moving away from the blast and tipping over.
    EXPECT_GT(-k.side * (c.Com(RagdollMuscle::Torso).z - before.z), 0.3f);
    EXPECT_GT(Speed(c), 1.0f);
    Run(5.0f);
    EXPECT_LT(Speed(c), 0.05f);
    for (int i = 0; i < kMuscles; ++i) {
      glm::vec3 com = c.Com(static_cast<RagdollMuscle>(i));
      EXPECT_GT(com.y, 0.0f) << c.puppet->muscle(i).def.name << " went through the floor";
      EXPECT_LT(com.y, 0.45f) << c.puppet->muscle(i).def.name << " is not lying";
    }
    glm::vec3 forward = c.Muscle(RagdollMuscle::Torso)->rotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(k.faceUp * forward.y, 0.6f);
    // Where the blast sent it, not pulled back to where it stood.
    EXPECT_GT(-k.side * (c.Com(RagdollMuscle::Hips).z - before.z), 0.5f);
  }
}

// Dying relaxes pins and muscles over killDuration; the body collapses and comes to rest asleep,
// while the same ragdoll alive stays on its feet.
TEST_F(RagdollScene, DeadRelaxesToLimpWhileAliveStandsItsGround) {
  Character alive = Make("Idle", {-3, 0, 0}, false, "alive");
  Character dead = Make("Idle", {3, 0, 0}, false, "dead");
  Run(0.3f);
  for (Character* c : {&alive, &dead}) c->puppet->SetMode(RagdollMode::Active);
  dead.puppet->SetState(RagdollState::Dead);
  EXPECT_FLOAT_EQ(dead.puppet->effectiveMuscleWeight(), 1.0f);
  Run(0.5f);
  const float half = dead.puppet->effectiveMuscleWeight();
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 0.7f);
  EXPECT_NEAR(dead.puppet->effectivePinWeight(), half, 0.05f);
  Run(0.6f);
  EXPECT_EQ(dead.puppet->effectiveMuscleWeight(), 0.0f);
  EXPECT_EQ(dead.puppet->effectivePinWeight(), 0.0f);
  Run(5.0f);
  const float standing = alive.puppet->muscle(RagdollMuscle::Hips).targetPosition.y;
  EXPECT_NEAR(alive.Com(RagdollMuscle::Hips).y, standing + alive.puppet->muscle(0).centerOfMass.y, 0.03f);
  EXPECT_LT(dead.Com(RagdollMuscle::Hips).y, 0.4f);
  EXPECT_LT(dead.Com(RagdollMuscle::Torso).y, 0.4f);
  EXPECT_LT(Speed(dead), 0.05f);
  // Limp at rest costs nothing: it has gone to sleep.
  Run(3.0f);
  for (int i = 0; i < kMuscles; ++i) EXPECT_TRUE(dead.puppet->muscleBody(i)->IsSleeping()) << i;
  // Alive again it wakes and its muscles work once more.
  dead.puppet->SetState(RagdollState::Alive);
  EXPECT_FLOAT_EQ(dead.puppet->effectiveMuscleWeight(), 1.0f);
  engine.Frame();
  EXPECT_FALSE(dead.puppet->muscleBody(0)->IsSleeping());
}

// Weights out of range are held to 0..1; one that is not a number pulls with nothing.
TEST_F(RagdollScene, WeightsOutOfRangeAreHeldToTheirRange) {
  Character c = Make("Idle");
  struct Case {
    float pin, muscle, effectivePin, effectiveMuscle;
  };
  const float nan = std::nanf("");
  for (const Case& k : {Case{2.0f, -1.0f, 1.0f, 0.0f}, Case{nan, nan, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.0625f, 0.5f}}) {
    c.puppet->pinWeight = k.pin;
    c.puppet->muscleWeight = k.muscle;
    EXPECT_FLOAT_EQ(c.puppet->effectivePinWeight(), k.effectivePin);
    EXPECT_FLOAT_EQ(c.puppet->effectiveMuscleWeight(), k.effectiveMuscle);
  }
  c.puppet->SetMode(RagdollMode::Active);
  Run(1.0f);
  for (int i = 0; i < kMuscles; ++i) EXPECT_TRUE(std::isfinite(c.puppet->muscleBody(i)->position().y)) << i;
}

TEST_F(RagdollScene, BackToDisabledSnapsToTheAnimationWithNothingAwake) {
  Character c = Make("Idle");
  Run(0.3f);
  c.puppet->SetMode(RagdollMode::Active);
  c.puppet->pinWeight = 0.2f;
  c.puppet->muscleWeight = 0.2f;
  c.Muscle(RagdollMuscle::Torso)->AddExplosionForce(10000.0f, c.Com(RagdollMuscle::Torso) + glm::vec3(0, 0, 1), 10.0f);
  Run(1.0f);
  ASSERT_GT(glm::length(c.puppet->firstJoint()->position() - c.puppet->muscle(0).targetPosition), 0.3f);

  c.puppet->SetMode(RagdollMode::Disabled);
  EXPECT_FALSE(c.puppet->simulating());
  EXPECT_EQ(ConstraintCount(world), 0);
  for (int frame = 0; frame < 3; ++frame) {
    engine.Frame();
    for (int i = 0; i < kMuscles; ++i) {
      const Muscle& m = c.puppet->muscle(i);
      Rigidbody* b = c.puppet->muscleBody(i);
      EXPECT_TRUE(b->isKinematic()) << m.def.name;
      // Only what the idle animation moves it by; the jump back was no sweep.
      EXPECT_LT(glm::length(b->velocity()), 0.3f) << m.def.name;
      EXPECT_LT(glm::length(b->position() - m.targetPosition), 1e-4f) << m.def.name;
      EXPECT_LT(Mathf::Angle(b->rotation(), m.targetRotation), 0.01f) << m.def.name;
      // The drawn skeleton is the animation again.
      EXPECT_LT(glm::length(c.animator->BoneWorldPosition(m.def.bone) - m.targetPosition), 1e-4f) << m.def.name;
    }
  }
  // No simulated body left in the world at all: the floor is static, the muscles kinematic.
  btDiscreteDynamicsWorld* bw = world->bulletWorld();
  int awake = 0;
  for (int i = 0; i < bw->getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = bw->getCollisionObjectArray()[i];
    if (!o->isStaticOrKinematicObject() && o->isActive()) ++awake;
  }
  EXPECT_EQ(awake, 0);
}

// Disabled, the bodies ride the animation as kinematic bodies frame by frame.
TEST_F(RagdollScene, DisabledBodiesFollowTheAnimationKinematically) {
  Character c = Make("Run");
  for (int frame = 0; frame < 20; ++frame) {
    engine.Frame();
    for (int i = 0; i < kMuscles; ++i) {
      const Muscle& m = c.puppet->muscle(i);
      Transform* bone = c.animator->GetBoneTransform(m.def.bone);
      EXPECT_LT(glm::length(c.puppet->muscleTransform(i)->position() - bone->position()), 1e-4f) << m.def.name;
      EXPECT_LT(Mathf::Angle(c.puppet->muscleTransform(i)->rotation(), bone->rotation()), 0.01f) << m.def.name;
      EXPECT_TRUE(c.puppet->muscleBody(i)->isKinematic());
    }
  }
}

}  // namespace
}  // namespace ragdolltest
