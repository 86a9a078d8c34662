/*
 * Checks which contact and trigger hooks fire, in what order and with what data, and how layers
 * and surface materials shape contacts. Many of the tests attach a Recorder to the objects
 * involved; each hook appends a line to one shared log, which Only then narrows to one object so
 * that its sequence can be compared. The remaining tests look at where bodies end up, and the last
 * one counts heap allocations while contacts are steady. Hooks arrive while frames run, so a
 * recorder must be attached and given its log before the next frame.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/AllocationCounter.h"

namespace engine::test {
namespace {

using ContactTest = PhysicsTest;

// Writes every contact and trigger hook it gets into a shared log, tagged with its own name.
struct Recorder : Component {
  std::string who;
  std::vector<std::string>* log = nullptr;
  // Copies of the enter events, kept so that a test can examine them after the run.
  std::vector<Collision> collisions;
  void Start() override { log->push_back(who + " start"); }
  void OnCollisionEnter(const Collision& c) override {
    log->push_back(who + " enter " + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { log->push_back(who + " stay " + c.gameObject->name); }
  void OnCollisionExit(const Collision& c) override { log->push_back(who + " exit " + c.gameObject->name); }
  void OnTriggerEnter(Collider* c) override { log->push_back(who + " trigger-enter " + c->gameObject()->name); }
  void OnTriggerExit(Collider* c) override { log->push_back(who + " trigger-exit " + c->gameObject()->name); }
};

// Relies on AddComponent returning before Start is called, because Start already writes through
// the log pointer. The log has to outlive the frames run afterwards.
Recorder* Record(SceneObject* o, std::vector<std::string>& log) {
  Recorder* r = o->AddComponent<Recorder>();
  r->who = o->name;
  r->log = &log;
  return r;
}

// Keeps the lines that begin with the prefix, in their order. "zone trigger" therefore picks both
// enter and exit lines but leaves out "zone start".
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The zone spans x from -1 to 1 and the puck has radius 0.3, so at 4 m/s from -4 it enters after
// about 0.68 s and leaves after about 1.33 s. Comparing complete lists also rules out repeated
// events on either side.
TEST_F(ContactTest, SlidingThroughATriggerEntersOnceAndExitsOnce) {
  std::vector<std::string> log;
  SceneObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 2);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Record(zone, log);
  SceneObject* puck = Ball("puck", {-4, 0, 0}, 0.3f);
  puck->GetComponent<Rigidbody>()->SetUseGravity(false);
  puck->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  Record(puck, log);
  Run(3.0f);
  EXPECT_EQ(Only(log, "zone"), (std::vector<std::string>{"zone start", "zone trigger-enter puck", "zone trigger-exit puck"}));
  EXPECT_EQ(Only(log, "puck"), (std::vector<std::string>{"puck start", "puck trigger-enter zone", "puck trigger-exit zone"}));
}

// The puck starts with its underside on the pad's top at y = 0. At 6 m/s its rear edge passes the
// pad's end when its centre is at 2.25, after about 0.38 s or 19 steps, which leaves ample room
// for more than five stays.
TEST_F(ContactTest, EnterStayExitInOrderForABodySlidingOnAndOffAPad) {
  std::vector<std::string> log;
  SceneObject* pad = Box("pad", {0, -0.5f, 0}, {4, 1, 4});
  Record(pad, log);
  SceneObject* puck = Box("puck", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = puck->AddComponent<Rigidbody>();
  // Without this the puck would tip over the edge, and the contact would end less cleanly.
  rb->SetFreezeRotation(true);
  PhysicMaterial ice;
  ice.dynamicFriction = ice.staticFriction = 0.0f;
  // Averaging would leave half of the pad's friction in the pair; taking the minimum keeps it at
  // zero.
  ice.frictionCombine = PhysicMaterialCombine::Minimum;
  puck->GetComponent<BoxCollider>()->SetMaterial(ice);
  rb->SetVelocity({6, 0, 0});
  Record(puck, log);
  Run(2.0f);
  std::vector<std::string> p = Only(log, "puck");
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[0], "puck start");
  EXPECT_EQ(p[1], "puck enter pad");
  size_t stays = 0;
  while (2 + stays < p.size() && p[2 + stays] == "puck stay pad") ++stays;
  EXPECT_GT(stays, 5u);
  // Start, enter and exit make three lines besides the stays, so a further line of whatever kind
  // breaks the count.
  ASSERT_EQ(p.size(), 3 + stays) << "nothing after the exit";
  EXPECT_EQ(p.back(), "puck exit pad");
  EXPECT_LT(puck->transform()->position().y, -1.0f) << "it fell off the edge";
}

// The ball meets the wall's face at x = 4.5 after half a second. Each side gets the event from its
// own view: relative velocity is the other's minus its own, 0 - 8 = -8 for the ball and 8 for the
// wall, and the normal points from the other object towards the receiver.
TEST_F(ContactTest, WallImpactReportsRelativeVelocityAndContacts) {
  std::vector<std::string> log;
  SceneObject* wall = Box("wall", {5, 0, 0}, {1, 6, 6});
  Recorder* wallRec = Record(wall, log);
  SceneObject* ball = Ball("ball", {0, 0, 0}, 0.5f, 2.0f);
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({8, 0, 0});
  Recorder* ballRec = Record(ball, log);
  Run(1.0f);
  ASSERT_EQ(ballRec->collisions.size(), 1u);
  const Collision& c = ballRec->collisions[0];
  EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider>());
  // The wall has a collider but no body.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.gameObject, wall);
  EXPECT_NEAR(glm::length(c.relativeVelocity - glm::vec3(-8, 0, 0)), 0.0f, 1e-3f) << "the wall comes at the ball";
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].point.x, 4.5f, 0.05f);
  EXPECT_NEAR(glm::length(c.contacts[0].normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-3f) << "from the wall towards the ball";
  // Stopping 2 kg at 8 m/s takes an impulse of -16 along x, so the bound only checks direction and
  // a modest size.
  EXPECT_LT(c.impulse.x, -1.0f) << "the wall stopped it";
  ASSERT_EQ(wallRec->collisions.size(), 1u);
  EXPECT_EQ(wallRec->collisions[0].rigidbody, rb);
  EXPECT_NEAR(glm::length(wallRec->collisions[0].relativeVelocity - glm::vec3(8, 0, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(wallRec->collisions[0].contacts[0].normal - glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

// Switching the trigger off ends the overlap without an exit event, yet it is forgotten, so
// switching it on again reports a fresh enter. That is why the expected list holds two enters in a
// row.
TEST_F(ContactTest, TriggerDisabledAndEnabledWithSomethingInsideEntersAgain) {
  std::vector<std::string> log;
  SceneObject* zone = Box("zone", {0, 1, 0}, {4, 2, 4}, 2);
  BoxCollider* zc = zone->GetComponent<BoxCollider>();
  zc->SetIsTrigger(true);
  Record(zone, log);
  Floor();
  Ball("guy", {0, 0.5f, 0});
  Run(0.5f);
  EXPECT_EQ(Only(log, "zone trigger"), (std::vector<std::string>{"zone trigger-enter guy"}));
  zc->SetEnabled(false);
  // Steps must run while the zone is off; the re-entry is expected after such a pause.
  Run(0.5f);
  zc->SetEnabled(true);
  Run(0.5f);
  EXPECT_EQ(Only(log, "zone trigger"), (std::vector<std::string>{"zone trigger-enter guy", "zone trigger-enter guy"}));
  // The same through the object's activation (a mission zone hidden and shown).
  zone->SetActive(false);
  Run(0.2f);
  zone->SetActive(true);
  Run(0.2f);
  EXPECT_EQ(Only(log, "zone trigger").size(), 3u);
}

TEST_F(ContactTest, PooledCopyActivatedInAFrameStepGetsItsStartBeforeItsFirstContact) {
  std::vector<std::string> log;
  Floor();
  // Parked touching the floor, so the first step after activation has the contact.
  SceneObject* shell = Ball("shell", {0, 0.5f, 0}, 0.5f);
  shell->GetComponent<Rigidbody>()->SetVelocity({0, -20, 0});
  Record(shell, log);
  shell->SetActive(false);
  engine.RunFrames(2);
  ASSERT_TRUE(log.empty());
  // A launcher takes it from the pool in its frame step; the hit comes in the next physics step,
  // before the frame's own start phase would have run.
  struct Launcher : Component {
    SceneObject* shell;
    bool done = false;
    void Update() override {
      // The hand-over happens once; without the guard each frame would set the velocity again.
      if (done) return;
      done = true;
      shell->SetActive(true);
      shell->GetComponent<Rigidbody>()->SetVelocity({0, -20, 0});
    }
  };
  scene.CreateObject("launcher")->AddComponent<Launcher>()->shell = shell;
  // The shell becomes active in Update, when this frame's physics and start phase have passed, so
  // nothing is logged yet.
  engine.RunFrames(1);  // launcher's Update activates the shell
  EXPECT_TRUE(log.empty()) << "its start waits for the next frame";
  engine.RunFrames(1);  // physics step first: the contact
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "shell start");
  EXPECT_EQ(log[1], "shell enter floor");
  // The start brought forward for the contact must not run again in the regular start phase.
  EXPECT_EQ(std::count(log.begin(), log.end(), "shell start"), 1);
}

// The car has a body but no collider of its own; the bumper's box belongs to it through the
// hierarchy. Both objects are told of the same contact. The box is 0.5 high, so the car comes to
// rest at y = 0.25.
TEST_F(ContactTest, ChildColliderContactsReachTheBodyObjectToo) {
  std::vector<std::string> log;
  Floor();
  SceneObject* car = scene.CreateObject("car");
  car->transform()->SetPosition({0, 2, 0});
  car->AddComponent<Rigidbody>()->SetMass(100.0f);
  SceneObject* bumper = Box("bumper", {0, 2, 0}, {2, 0.5f, 1}, 0, car);
  Record(car, log);
  Record(bumper, log);
  Run(1.0f);
  EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  EXPECT_NE(std::find(log.begin(), log.end(), "car enter floor"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "bumper enter floor"), log.end());
  EXPECT_NEAR(car->transform()->position().y, 0.25f, 0.03f) << "the child's box holds the car up";
}

TEST_F(ContactTest, LayerMatrixDecidesWhatCollides) {
  Floor(8);
  SceneObject* ghost = Ball("ghost", {0, 2, 0});
  ghost->SetLayer(9);
  SceneObject* ball = Ball("ball", {3, 2, 0});
  ball->SetLayer(10);
  world->IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped: the setting holds for the pair, whichever comes first.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));
  Run(1.0f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f) << "fell through";
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  // Allowed again at run time, and a layer change at run time is picked up.
  ghost->transform()->SetPosition({0, 2, 0});
  world->IgnoreLayerCollision(8, 9, false);
  ball->SetLayer(11);
  // The ball is lying on the floor by now, so the contact it already has must be dropped too, not
  // just future ones prevented.
  world->IgnoreLayerCollision(8, 11);
  Run(1.0f);
  EXPECT_NEAR(ghost->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(ball->transform()->position().y, 0.0f);
}

TEST_F(ContactTest, BouncinessAndFrictionCombine) {
  // Combine rules, priority maximum > multiply > minimum > average.
  using C = PhysicMaterialCombine;
  // When the two rules differ, the one with the higher priority is applied to both values: (0.2 +
  // 0.6) / 2 = 0.4, then min = 0.2, then 0.5 x 0.6 = 0.3, then max = 0.6.
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, C::Average, 0.6f, C::Average), 0.4f);
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, C::Minimum, 0.6f, C::Average), 0.2f);
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.5f, C::Minimum, 0.6f, C::Multiply), 0.3f);
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, C::Multiply, 0.6f, C::Maximum), 0.6f);

  Floor();
  PhysicMaterial bouncy;
  bouncy.bounciness = 1.0f;
  bouncy.bounceCombine = C::Maximum;
  SceneObject* ball = Ball("bouncy", {0, 3, 0});
  ball->GetComponent<SphereCollider>()->SetMaterial(bouncy);
  SceneObject* dull = Ball("dull", {3, 3, 0});
  float peak = 0.0f;
  bool landed = false;
  for (int f = 0; f < 60; ++f) {
    engine.RunFrames(1);
    float y = ball->transform()->position().y;
    if (y < 0.6f) landed = true;
    // The peak counts from the landing on, or the starting height of 3 would already satisfy the
    // check.
    if (landed) peak = std::max(peak, y);
  }
  EXPECT_GT(peak, 2.0f) << "bounced back up";
  EXPECT_NEAR(dull->transform()->position().y, 0.5f, 0.03f) << "default surfaces do not bounce";
}

// Steady contacts take nothing from the heap: a row of pucks pushed across a road of tiles
// merged into one compound, each puck with stay and trigger hooks, through a trigger zone.
TEST_F(ContactTest, SteadyContactsAllocateNothing) {
  // If allocations were not being counted, the total would stay zero and the test would pass
  // without proving anything.
  ASSERT_TRUE(AllocationCounter::hooked());
  struct Counter : Component {
    int stays = 0, triggers = 0;
    // Adds up contact points, not calls, so reading the contacts list is part of what must not
    // allocate.
    void OnCollisionStay(const Collision& c) override { stays += static_cast<int>(c.contacts.size()); }
    void OnTriggerEnter(Collider*) override { ++triggers; }
    void OnTriggerExit(Collider*) override { ++triggers; }
  };
  // Twelve tiles 2 m wide from x = -12 to 12 without gaps, so the pucks cross many seams but do
  // not run off the end.
  for (int i = 0; i < 12; ++i) Box("tile", {-11.0f + i * 2.0f, -0.5f, 0}, {2, 1, 8});
  SceneObject* zone = Box("zone", {0, 0.5f, 0}, {3, 1, 8}, 2);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  std::vector<Rigidbody*> pucks;
  std::vector<Counter*> counters;
  for (int i = 0; i < 6; ++i) {
    SceneObject* p = Box("puck", {-8.0f, 0.25f, -2.5f + i * 1.0f}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = p->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    pucks.push_back(rb);
    counters.push_back(p->AddComponent<Counter>());
  }
  auto push = [&] {
    // Friction would slow the pucks, so x is renewed each frame; y is kept so that gravity and the
    // floor still act on it.
    for (Rigidbody* rb : pucks) rb->SetVelocity({4, rb->velocity().y, 0});
  };
  // A second of warm-up covers the starts, the first contacts and the growth of buffers. The pucks
  // get from -8 to about -4, still short of the zone at -1.5, so both trigger events fall into the
  // measured part.
  for (int f = 0; f < 30; ++f) {
    push();
    engine.RunFrames(1);
  }
  uint64_t allocs = 0;
  for (int f = 0; f < 90; ++f) {
    push();
    // Read after push, so that the difference covers the frame alone.
    const uint64_t before = AllocationCounter::ThisThread();
    engine.RunFrames(1);
    allocs += AllocationCounter::ThisThread() - before;
  }
  EXPECT_EQ(allocs, 0u);
  for (Counter* c : counters) {
    EXPECT_GT(c->stays, 100) << "slid on the floor all along";
    // One enter and one exit.
    EXPECT_EQ(c->triggers, 2) << "through the zone and out";
  }
}

}  // namespace
}  // namespace engine::test
