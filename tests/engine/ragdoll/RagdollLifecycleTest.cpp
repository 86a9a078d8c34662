// The ragdoll's life in a scene: build, switching on and off, pooling, destruction, its own capsule.
#include <functional>

#include <btBulletDynamicsCommon.h>

#include "RagdollRig.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ragdoll/RagdollPoseLink.h"

namespace ragdolltest {
namespace {

constexpr int kMuscles = RagdollLayout::kMuscleCount;

int Constraints(PhysicsWorld* w) { return w->bulletWorld()->getNumConstraints(); }

// Every muscle sits on its animated bone.
void ExpectOnTheAnimation(const Character& c, float tolerance = 1e-4f) {
  for (int i = 0; i < kMuscles; ++i) {
    const Muscle& m = c.puppet->muscle(i);
    Transform* bone = c.animator->GetBoneTransform(m.def.bone);
    EXPECT_LT(glm::length(c.puppet->muscleTransform(i)->position() - bone->position()), tolerance) << m.def.name;
  }
}

TEST_F(RagdollScene, BuildMakesTheMusclesBesideTheModel) {
  Character c = Make("Idle");
  ASSERT_EQ(c.puppet->muscleCount(), kMuscles);
  SceneObject* puppetObj = c.puppet->gameObject();
  EXPECT_EQ(puppetObj->transform()->childCount(), kMuscles);
  for (int i = 0; i < kMuscles; ++i) {
    const Muscle& m = c.puppet->muscle(i);
    EXPECT_EQ(m.object->transform()->parent(), puppetObj->transform()) << m.def.name;
    EXPECT_EQ(m.object->layer(), 3) << m.def.name;
    EXPECT_EQ(c.puppet->muscleBody(i), m.body.get());
    EXPECT_NEAR(m.body->mass(), m.def.mass, 1e-5f);
  }
  EXPECT_EQ(c.puppet->firstJoint(), c.puppet->muscleTransform(0));
  EXPECT_EQ(c.puppet->muscleBody(-1), nullptr);
  EXPECT_EQ(c.puppet->muscleBody(kMuscles), nullptr);
  EXPECT_NE(c.animator->gameObject()->GetComponent<RagdollPoseLink>(), nullptr);
  // Built on an animator that has not played yet: the muscles start on the bind pose.
  ExpectOnTheAnimation(c);
  // Building twice for the same animator is harmless; for another it is refused.
  EXPECT_TRUE(c.puppet->Build(c.animator));
  EXPECT_EQ(puppetObj->transform()->childCount(), kMuscles);
  Character other = Make("Idle", {5, 0, 0}, false, "other");
  Log::StartCapture();
  EXPECT_FALSE(c.puppet->Build(other.animator));
  EXPECT_TRUE(Log::CapturedContains("already built", LogLevel::Error));
  Log::StopCapture();
}

TEST_F(RagdollScene, BuildRefusesWhatCannotCarryARagdoll) {
  Character c = Make("Idle");
  struct Case {
    const char* name;
    std::function<Animator*()> animator;
    std::function<SceneObject*()> host;
    const char* message;
  };
  const Case cases[] = {
      {"no animator", [] { return static_cast<Animator*>(nullptr); }, [&] { return scene.CreateObject("p1"); },
       "needs an animator"},
      {"no skeleton", [&] { return scene.CreateObject("bare")->AddComponent<Animator>(); },
       [&] { return scene.CreateObject("p2"); }, "needs an animator"},
      {"a skeleton short of bones",
       [&] {
         auto sk = std::make_shared<Skeleton>();
         sk->AddBone("Hips", -1, BoneTransform{});
         sk->MapHumanBones();
         auto* a = scene.CreateObject("stub")->AddComponent<Animator>();
         a->SetAvatar(sk);
         return a;
       },
       [&] { return scene.CreateObject("p3"); }, "has no Spine"},
      {"muscles below the model", [&] { return c.animator; },
       [&] { return scene.CreateObject("p4", c.animator->gameObject()); }, "must not sit on or below"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Animator* a = k.animator();
    SceneObject* host = k.host();
    auto* puppet = host->AddComponent<RagdollController>();
    Log::StartCapture();
    EXPECT_FALSE(puppet->Build(a));
    EXPECT_TRUE(Log::CapturedContains(k.message, LogLevel::Error));
    Log::StopCapture();
    EXPECT_FALSE(puppet->built());
    EXPECT_EQ(puppet->muscleCount(), 0);
    EXPECT_EQ(host->transform()->childCount(), 0);
    puppet->SetMode(RagdollMode::Active);  // a ragdoll that is not there does nothing
    engine.Frame();
    EXPECT_FALSE(puppet->simulating());
  }
}

// The component's enabled flag takes the bodies out of the world altogether; back on, they start
// again from the animation, in whichever mode was asked for meanwhile.
TEST_F(RagdollScene, SwitchedOffTheBodiesLeaveTheWorld) {
  world->SyncTransforms();  // the floor joins
  const size_t bodiesBefore = world->bodyCount(), staticsBefore = world->colliderCount();
  Character c = Make("Run");
  engine.Frame();
  EXPECT_EQ(world->bodyCount(), bodiesBefore + kMuscles);
  c.puppet->SetMode(RagdollMode::Active);
  Run(0.3f);
  EXPECT_EQ(Constraints(world), kMuscles - 1);

  c.puppet->SetEnabled(false);
  EXPECT_FALSE(c.puppet->simulating());
  EXPECT_EQ(Constraints(world), 0);
  Run(0.5f);
  EXPECT_EQ(world->bodyCount(), bodiesBefore);
  EXPECT_EQ(world->colliderCount(), staticsBefore);  // no collider left behind as a static
  for (int i = 0; i < kMuscles; ++i) EXPECT_EQ(c.puppet->muscleBody(i)->bulletBody(), nullptr);

  c.puppet->SetMode(RagdollMode::Disabled);
  c.puppet->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(world->bodyCount(), bodiesBefore + kMuscles);
  EXPECT_FALSE(c.puppet->simulating());
  ExpectOnTheAnimation(c);

  c.puppet->SetEnabled(false);
  c.puppet->SetMode(RagdollMode::Active);
  EXPECT_FALSE(c.puppet->simulating());
  c.puppet->SetEnabled(true);
  EXPECT_TRUE(c.puppet->simulating());
  EXPECT_EQ(Constraints(world), kMuscles - 1);
  engine.Frame();
  ExpectOnTheAnimation(c, 0.1f);
}

TEST_F(RagdollScene, PooledAwayWhileActiveAndBackAgain) {
  Character c = Make("Idle");
  const size_t bodies = world->bodyCount();
  Run(0.2f);
  c.puppet->SetMode(RagdollMode::Active);
  c.puppet->SetState(RagdollState::Dead);
  Run(1.5f);
  c.root->SetActive(false);
  EXPECT_EQ(Constraints(world), 0);
  EXPECT_EQ(world->bodyCount(), bodies - kMuscles);
  Run(0.5f);
  // Revived from the pool: the game sets it alive and switches it off; it stands on the animation.
  c.root->transform()->SetPosition({10, 0, 0});
  c.root->SetActive(true);
  c.puppet->SetState(RagdollState::Alive);
  c.puppet->SetMode(RagdollMode::Disabled);
  engine.Frame();
  EXPECT_EQ(world->bodyCount(), bodies);
  ExpectOnTheAnimation(c);
  EXPECT_NEAR(c.puppet->firstJoint()->position().x, 10.0f, 0.01f);
}

// However the ragdoll's parts go, no Bullet joint is left holding a body that is gone (the
// sanitiser build would catch the read).
TEST_F(RagdollScene, DestroyedWhileSimulatingLeavesNoJointBehind) {
  struct Case {
    const char* name;
    std::function<void(Character&)> destroy;
    int jointsAfter;
    bool ragdollLeft;
  };
  const Case cases[] = {
      {"the puppet", [&](Character& c) { scene.Destroy(c.puppet->gameObject()); }, 0, false},
      {"the whole character", [&](Character& c) { scene.Destroy(c.root); }, 0, false},
      {"one muscle", [&](Character& c) { scene.Destroy(c.puppet->muscle(RagdollMuscle::LeftLowerArm).object.get()); },
       0, true},
      {"the animated model", [&](Character& c) { scene.Destroy(c.animator->gameObject()); }, kMuscles - 1, true},
      {"the controller alone", [&](Character& c) { scene.Destroy(c.puppet); }, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Character c = Make("Idle", {0, 0, 0}, false, k.name);
    Ref<RagdollController> puppet = c.puppet;
    Run(0.2f);
    c.puppet->SetMode(RagdollMode::Active);
    c.puppet->pinWeight = 0.5f;
    Run(0.2f);
    ASSERT_EQ(Constraints(world), kMuscles - 1);
    k.destroy(c);
    EXPECT_EQ(Constraints(world), k.jointsAfter);
    Run(1.0f);  // frees the memory and steps on
    EXPECT_EQ(Constraints(world), k.jointsAfter);
    EXPECT_EQ(static_cast<bool>(puppet), k.ragdollLeft);
    if (puppet) scene.Destroy(puppet->gameObject());
    engine.Frame();
    EXPECT_EQ(Constraints(world), 0);
  }
}

// The bodies never push the character's own capsule, even standing inside it, while anything else
// in their way is pushed.
TEST_F(RagdollScene, NeverPushesItsOwnCapsuleButPushesOthers) {
  Character c = Make("Idle", {0, 0, 0}, true);
  // A crate over the left toes, on a layer the capsule does not meet (so only the foot can move it).
  world->IgnoreLayerCollision(8, 9);
  SceneObject* crate = scene.CreateObject("crate");
  crate->SetLayer(9);
  crate->transform()->SetPosition({-0.1f, 0.1f, 0.2f});
  crate->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  crate->AddComponent<Rigidbody>()->SetMass(3.0f);
  Run(0.5f);
  const glm::vec3 capsuleAt = c.capsule->position();
  EXPECT_GT(crate->transform()->position().z, 0.25f);  // even following the animation, the foot shoves it
  c.puppet->SetMode(RagdollMode::Active);
  Run(1.5f);
  EXPECT_LT(glm::length(c.capsule->position() - capsuleAt), 0.002f);
  EXPECT_LT(glm::length(c.capsule->velocity()), 0.01f);
  // Thrown through it, too.
  c.puppet->pinWeight = c.puppet->muscleWeight = 0.2f;
  c.Muscle(RagdollMuscle::Torso)->AddExplosionForce(10000.0f, c.Com(RagdollMuscle::Torso) + glm::vec3(0, 0, 1), 10.0f);
  Run(1.0f);
  EXPECT_LT(glm::length(c.capsule->position() - capsuleAt), 0.002f);
  EXPECT_GT(glm::length(c.Com(RagdollMuscle::Torso) - capsuleAt), 0.6f);
}

// Going active carries the motion the character had: the animation's when it has been followed for
// a while, else the character body's own.
TEST_F(RagdollScene, GoingActiveKeepsTheCharactersMomentum) {
  {
    SCOPED_TRACE("running");
    Character c = Make("Run", {-5, 0, 0}, false, "runner");
    Run(0.5f);
    c.puppet->pinWeight = c.puppet->muscleWeight = 0.0f;
    c.puppet->SetMode(RagdollMode::Active);
    EXPECT_NEAR(c.Muscle(RagdollMuscle::Torso)->velocity().z, 4.0f, 1.0f);
    Run(0.2f);
    EXPECT_GT(c.Muscle(RagdollMuscle::Torso)->velocity().z, 2.0f);
  }
  {
    SCOPED_TRACE("switched on at the moment of the hit");
    Character c = Make("Idle", {5, 0, 0}, true, "walker");
    Run(0.3f);
    c.puppet->SetEnabled(false);
    Run(0.3f);
    c.capsule->SetVelocity({0, 0, 3});
    c.puppet->SetEnabled(true);
    c.puppet->SetMode(RagdollMode::Active);
    for (int i = 0; i < kMuscles; ++i) EXPECT_NEAR(c.puppet->muscleBody(i)->velocity().z, 3.0f, 1e-3f) << i;
  }
}

TEST_F(RagdollScene, EngineTearDownWhileSimulatingIsClean) {
  auto e = std::make_unique<Engine>();
  e->AddModule<PhysicsWorld>();
  e->AddModule<AnimModule>();
  SceneObject* model = content::Humanoid::Build(e->scene(), content::HumanoidLook::Player);
  model->GetComponent<Animator>()->SetController(OneClip("Idle"));
  auto* puppet = e->scene().CreateObject("Puppet")->AddComponent<RagdollController>();
  ASSERT_TRUE(puppet->Build(model->GetComponent<Animator>()));
  puppet->SetMode(RagdollMode::Active);
  e->RunFrames(10);
  EXPECT_TRUE(puppet->simulating());
  e.reset();  // the sanitiser build checks nothing is touched after it is gone
}

}  // namespace
}  // namespace ragdolltest
