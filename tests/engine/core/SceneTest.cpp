/*
 * Pins down the life of scene objects and components: which hooks run, in what order and in which
 * frame, and what stops when something is deactivated, destroyed or left behind by a scene change.
 * Most cases attach a Recorder that writes its hooks as "name:hook" lines to a shared HookLog,
 * step the engine and compare the lines. Awake and enable come as soon as a component is added to
 * an active object, while start waits for a frame. Tests choose the frame time so that the number
 * of 0.02 s physics steps in a frame is known.
 */
#include <gtest/gtest.h>

#include "HookRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/UpdateOrder.h"

using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using testutil::HookLog;
using testutil::Recorder;

namespace {

// Clears the log first, so hooks that ran between frames are dropped and the result holds one
// frame only. It returns a copy, which the next call cannot change.
std::vector<std::string> Frame(Engine& e, HookLog& log) {
  log.Clear();
  e.Frame();
  return log.lines;
}

// One frame at 1/30 s holds one or two 0.02 s physics steps; pin 0.04 s frames to get exactly two.
TEST(SceneHooks, OrderAcrossTwoFrames) {
  HookLog log;
  Engine e(engine::EngineConfig{true, 0.04f, 1, ""});
  SceneObject* o = e.scene().CreateObject("a");
  o->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a:awake", "a:enable"}));
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"a:start", "a:fixed", "a:fixed", "a:update", "a:late"}))
      << "a physics step before the before-first-frame phase must run start first";
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"a:fixed", "a:fixed", "a:update", "a:late"}));
}

// The module phases around the component hooks; the interpolation follows the frame's last
// physics step, and how far the frame reaches into the next step is its alpha.
TEST(SceneHooks, ModulePhasesRunInTheFrameOrder) {
  struct Phases : engine::EngineModule {
    // Filled in after AddModule returns and before the first frame; the phase methods use it
    // without a check.
    HookLog* log = nullptr;
    void PollInput() override { log->Add("input"); }
    void PhysicsStep(float) override { log->Add("step"); }
    // std::to_string gives six decimals, and the first four characters keep two of them: 0.500000
    // becomes "0.50".
    void Interpolate(float alpha) override { log->Add("interpolate " + std::to_string(alpha).substr(0, 4)); }
    void Animate(float) override { log->Add("animate"); }
    void Render() override { log->Add("render"); }
    void EndFrame() override { log->Add("end"); }
  };
  HookLog log;
  Engine e(engine::EngineConfig{true, 0.03f, 1, ""});
  e.AddModule<Phases>()->log = &log;
  e.scene().CreateObject("a")->AddComponent<Recorder>(&log, "a");
  // 0.03 s holds one 0.02 s step with 0.01 s left over, which is half a step, so alpha is 0.50.
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"input", "a:start", "a:fixed", "step", "interpolate 0.50",
                                                      "a:update", "animate", "a:late", "render", "end"}));
  // 0.06 s in all: two more steps, and the frame ends exactly on a step.
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"input", "a:fixed", "step", "a:fixed", "step", "interpolate 0.00",
                                                      "a:update", "animate", "a:late", "render", "end"}));
  // Paused: no step and nothing to interpolate; the rest of the frame goes on.
  e.time().timeScale = 0.0f;
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"input", "a:update", "animate", "a:late", "render", "end"}));
}

TEST(SceneHooks, ComponentAddedDuringUpdateStartsNextFrame) {
  HookLog log;
  Engine e(engine::EngineConfig{true, 0.01f, 1, ""});  // 0.01 s frames: no physics step in frame 1
  SceneObject* o = e.scene().CreateObject("a");
  auto* a = o->AddComponent<Recorder>(&log, "a");
  Recorder* b = nullptr;
  a->onUpdate = [&] {
    // The guard keeps the second frame's update from making another object.
    if (!b) b = e.scene().CreateObject("b")->AddComponent<Recorder>(&log, "b");
  };
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"a:start", "a:update", "b:awake", "b:enable", "a:late"}))
      << "b was added during the frame step: its first hooks wait for the next frame";
  // Time has now reached 0.02 s, so there is one step. The start of b comes right before its own
  // first physics hook, not ahead of a's.
  EXPECT_EQ(Frame(e, log), (std::vector<std::string>{"a:fixed", "b:start", "b:fixed", "a:update", "b:update",
                                                   "a:late", "b:late"}));
}

TEST(SceneHooks, PooledCopyActivatedMidFrameStartsBeforeAnyOtherHook) {
  HookLog log;
  Engine e(engine::EngineConfig{true, 0.04f, 1, ""});
  SceneObject* pooled = e.scene().CreateObject("pooled");
  // Must come before AddComponent: on an active object the component would be woken at once.
  pooled->SetActive(false);
  pooled->AddComponent<Recorder>(&log, "p");
  EXPECT_TRUE(log.lines.empty()) << "an inactive object's components get no hooks, not even awake";
  auto* driver = e.scene().CreateObject("driver")->AddComponent<Recorder>(&log, "d");
  driver->onUpdate = [&] { pooled->SetActive(true); };
  e.Frame();
  // Drops the first frame, awake and enable included. Had start run in that frame, its line would
  // be gone and the check on the second line below would fail.
  log.Clear();
  driver->onUpdate = nullptr;
  e.Frame();
  ASSERT_FALSE(log.lines.empty());
  // The driver comes first although it was created second, because the pooled component only went
  // live during frame 1.
  EXPECT_EQ(log.lines[0], "d:fixed");
  EXPECT_EQ(log.lines[1], "p:start") << "start comes before the copy's first physics step";
  EXPECT_EQ(log.lines[2], "p:fixed");
  // The frame has two physics steps, and the second must not start the component again.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "p:start"), 1);
}

TEST(SceneHooks, StartRunsOnceAcrossReactivation) {
  HookLog log;
  Engine e;
  SceneObject* o = e.scene().CreateObject("a");
  o->AddComponent<Recorder>(&log, "a");
  e.Frame();
  // Switched off and on between frames: enable and disable follow each switch, while awake and
  // start belong to the component's whole life.
  o->SetActive(false);
  o->SetActive(true);
  e.Frame();
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a:start"), 1);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a:awake"), 1);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a:enable"), 2);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "a:disable"), 1);
}

TEST(SceneHooks, IdleComponentsStayOutOfTheFrameLists) {
  HookLog log;
  Engine e;
  for (int i = 0; i < 100; ++i) e.scene().CreateObject("idle")->AddComponent<testutil::Idle>();
  e.scene().CreateObject("busy")->AddComponent<Recorder>(&log, "b");
  // 101 components are live, but only one overrides the update hook, so the others cost the update
  // pass nothing.
  EXPECT_EQ(e.scene().updateListSize(), 1u);
}

TEST(SceneHooks, OrderFieldSortsWithinAPhase) {
  HookLog log;
  Engine e;
  auto* late = e.scene().CreateObject("cam")->AddComponent<Recorder>(&log, "cam");
  // The order is changed while the component is off, so the new value is in place when enabling
  // makes it live again.
  late->SetEnabled(false);
  late->order = engine::UpdateOrder::kCamera;
  late->SetEnabled(true);
  e.scene().CreateObject("x")->AddComponent<Recorder>(&log, "x");
  e.Frame();
  auto first = std::find(log.lines.begin(), log.lines.end(), "x:late");
  auto second = std::find(log.lines.begin(), log.lines.end(), "cam:late");
  ASSERT_NE(first, log.lines.end());
  ASSERT_NE(second, log.lines.end());
  // The camera was created first and would run first by age; only its order field can put it after
  // x.
  EXPECT_LT(first, second);
}

TEST(SceneBuild, CreationStepsWaitForTheWholeTree) {
  HookLog log;
  Engine e;
  struct Parent : engine::Component {
    HookLog* log;
    explicit Parent(HookLog* l) : log(l) {}
    void Awake() override {
      // The child is added after this component. Had Awake run inside AddComponent, there would be
      // no child to find yet.
      auto* child = gameObject()->GetComponentInChildren<Recorder>();
      log->Add(child ? "parent saw child" : "parent saw nothing");
    }
  };
  e.RegisterTemplate("Prefab/test/Tree", [&](engine::Scene& s) {
    SceneObject* root = s.CreateObject("root");
    root->AddComponent<Parent>(&log);
    SceneObject* kid = s.CreateObject("kid", root);
    kid->AddComponent<Recorder>(&log, "kid");
    return root;
  });
  SceneObject* root = e.Instantiate("Prefab/test/Tree", {1, 2, 3});
  ASSERT_NE(root, nullptr);
  // The parent finds the child's component before that component's own Awake has run, so an Awake
  // may look up others in the tree but cannot count on them being ready.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"parent saw child", "kid:awake", "kid:enable"}));
  EXPECT_EQ(root->transform()->position(), glm::vec3(1, 2, 3));
  // An unknown template name gives null, so callers have to check the result.
  EXPECT_EQ(e.Instantiate("Prefab/test/Missing"), nullptr);
}

TEST(SceneActivation, DeactivatingStopsRoutinesAndDelayedCalls) {
  HookLog log;
  Engine e;
  SceneObject* parent = e.scene().CreateObject("p");
  SceneObject* child = e.scene().CreateObject("c", parent);
  auto* r = child->AddComponent<Recorder>(&log, "c");
  int calls = 0;
  r->Invoke("tick", 0.1f, [&] { ++calls; });
  struct Looper {
    // The counter is a parameter because the coroutine frame keeps its parameters. A capturing
    // lambda would keep it in the lambda object, which can be gone by the time the routine
    // resumes.
    static engine::Routine Loop(int* n) {
      for (;;) {
        ++*n;
        co_await engine::NextFrame{};
      }
    }
  };
  int loops = 0;
  r->StartRoutine(Looper::Loop(&loops));
  EXPECT_EQ(loops, 1) << "a routine runs at once up to its first suspension";
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent, which is why
  // reactivating the parent enables it again.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(log.lines.back(), "c:disable");
  EXPECT_EQ(e.scene().routineCount(), 0u);
  EXPECT_FALSE(r->IsInvoking("tick"));
  // Long enough for the 0.1 s call, due at about frame 3, to have fired had it survived.
  e.RunFrames(10);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(calls, 0);
  parent->SetActive(true);
  EXPECT_EQ(log.lines.back(), "c:enable");
}

TEST(SceneDestroy, TakesEffectAtOnceAndFreesAtFrameEnd) {
  HookLog log;
  Engine e;
  SceneObject* o = e.scene().CreateObject("victim");
  SceneObject* kid = e.scene().CreateObject("kid", o);
  auto* r = kid->AddComponent<Recorder>(&log, "k");
  Ref<SceneObject> ro(o);
  Ref<Recorder> rr(r);
  bool selfDestroyed = false;
  r->onUpdate = [&] {
    // The hardest case: a component destroys its own parent object from inside its update, while
    // the engine is still going through the frame.
    e.scene().Destroy(o);
    // Our own memory is still there until the frame ends.
    selfDestroyed = r->IsDestroyed();
  };
  e.Frame();
  EXPECT_TRUE(selfDestroyed);
  EXPECT_FALSE(ro);
  // The component was not named in the Destroy call; its reference empties because destruction
  // reaches down through the children.
  EXPECT_FALSE(rr);
  EXPECT_EQ(e.scene().Find("victim"), nullptr);
  EXPECT_EQ(e.scene().Find("kid"), nullptr);
  // Exactly once, though the component goes both with its own object and with that object's
  // parent.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "k:destroy"), 1);
  log.Clear();
  e.RunFrames(3);
  EXPECT_TRUE(log.lines.empty()) << "no hook after destruction";
  EXPECT_EQ(e.scene().objectCount(), 0u);
}

// Delayed calls scheduled by the last hooks of a destroyed component never run.
TEST(SceneDestroy, CallsScheduledWhileGoingAreDropped) {
  struct Parting : engine::Component {
    int* calls = nullptr;
    // The closure copies the counter pointer and does not touch the component, so a call that
    // wrongly ran would be counted instead of reading freed memory.
    void OnDisable() override { Invoke("bye", 0.0f, [c = calls] { ++*c; }); }
    void OnDestroy() override { InvokeRepeating("again", 0.0f, 0.01f, [c = calls] { ++*c; }); }
  };
  int calls = 0;
  Engine e;
  SceneObject* o = e.scene().CreateObject("o");
  // Two paths: a live component has OnDisable run as part of its destruction, while one disabled
  // earlier has only OnDestroy left to run.
  for (bool disabledFirst : {false, true}) {
    auto* p = o->AddComponent<Parting>();
    p->calls = &calls;
    if (disabledFirst) p->SetEnabled(false);  // an idle component on a live object
    e.Frame();
    // Discards anything counted before the destruction, such as a call from the earlier OnDisable.
    calls = 0;
    e.scene().Destroy(p);
    e.RunFrames(3);
    EXPECT_EQ(calls, 0) << (disabledFirst ? "disabled first" : "live");
  }
}

TEST(SceneDestroy, ComponentAloneLeavesItsObject) {
  HookLog log;
  Engine e;
  SceneObject* o = e.scene().CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&log, "r");
  e.scene().Destroy(r);
  // The lookup skips the component at once; the list itself is checked only after the frame, when
  // removal is complete.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  e.Frame();
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(e.scene().Find("o"), o);
}

TEST(SceneLookup, FindsActiveByNameAndPath) {
  Engine e;
  SceneObject* a = e.scene().CreateObject("A");
  SceneObject* b = e.scene().CreateObject("B", a);
  SceneObject* c = e.scene().CreateObject("C", b);
  EXPECT_EQ(e.scene().Find("C"), c);
  EXPECT_EQ(e.scene().Find("A/B/C"), c);
  // A path searched from a transform starts at its children, so A itself is left out, unlike the
  // scene path above.
  EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
  b->SetActive(false);
  // C is still switched on itself but sits under an inactive B, and that is enough to hide it.
  EXPECT_EQ(e.scene().Find("C"), nullptr);
  EXPECT_EQ(e.scene().FindIncludingInactive("C"), c);
  c->AddComponent<testutil::Idle>();
  EXPECT_EQ(a->GetComponentInChildren<testutil::Idle>(), nullptr);
  EXPECT_NE(a->GetComponentInChildren<testutil::Idle>(true), nullptr);
  // The search upward begins with the object itself, so C gets its own component. The flag is
  // needed because C is inactive in the hierarchy.
  EXPECT_EQ(c->GetComponentInParent<testutil::Idle>(true), c->GetComponent<testutil::Idle>());
}

TEST(SceneChange, PersistentObjectsMoveToTheNextScene) {
  Engine e;
  // The first field is prepare; null means the scene has no jobs to run before build.
  e.RegisterScene("Next", {nullptr, [](engine::Scene& s) { s.CreateObject("fresh"); }});
  SceneObject* keep = e.scene().CreateObject("bridge");
  // Set on the root alone: the child has no flag and travels with its parent.
  keep->dontDestroyOnLoad = true;
  SceneObject* kid = e.scene().CreateObject("bridgeKid", keep);
  e.scene().CreateObject("temp");
  ASSERT_TRUE(e.LoadScene("Next"));
  EXPECT_EQ(e.sceneName(), "Next");
  // Compares pointers: the same object moves over and is not copied, so pointers to it remain
  // valid across the change.
  EXPECT_EQ(e.scene().Find("bridge"), keep);
  EXPECT_EQ(e.scene().Find("bridgeKid"), kid);
  EXPECT_EQ(e.scene().Find("temp"), nullptr);
  EXPECT_NE(e.scene().Find("fresh"), nullptr);
  // An unknown name is reported as false.
  EXPECT_FALSE(e.LoadScene("NoSuchScene"));
}

}  // namespace

namespace {

TEST(SceneHooks, HookBitsNameOnlyWhatAClassOverrides) {
  struct OnlyContact : engine::Component {
    void OnCollisionStay(const engine::Collision&) override {}
  };
  struct Derived : OnlyContact {
    void Update() override {}
    void OnAnimationEvent(const std::string&, const std::string&) override {}
  };
  engine::Engine e;
  auto* a = e.scene().CreateObject("a")->AddComponent<OnlyContact>();
  auto* b = e.scene().CreateObject("b")->AddComponent<Derived>();
  auto* idle = e.scene().CreateObject("c")->AddComponent<testutil::Idle>();
  // One collision hook is enough to set the collision bit. Comparing the whole value also shows
  // that hooks left at their defaults set no bits.
  EXPECT_EQ(a->hookBits(), engine::kHookCollision);
  // Derived does not override the collision hook itself; the bit comes from its base class.
  EXPECT_EQ(b->hookBits(), engine::kHookCollision | engine::kHookUpdate | engine::kHookAnimationEvent);
  EXPECT_EQ(idle->hookBits(), 0u);
}

}  // namespace

namespace {

TEST(SceneRefs, TransformRefFollowsItsObject) {
  engine::Engine e;
  engine::SceneObject* o = e.scene().CreateObject("o");
  engine::Ref<engine::Transform> t(o->transform());
  EXPECT_EQ(t.get(), o->transform());
  t->SetPosition({1, 2, 3});
  EXPECT_EQ(o->transform()->position(), glm::vec3(1, 2, 3));
  e.scene().Destroy(o);
  // Empty straight after Destroy, before any frame has run, so code holding such a reference can
  // test it at once.
  EXPECT_FALSE(t);
  EXPECT_EQ(engine::Ref<engine::Transform>(nullptr).get(), nullptr);
}

}  // namespace
