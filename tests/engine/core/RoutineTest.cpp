/*
 * Runs coroutines and delayed calls on a real engine with fixed frame times and compares the frame
 * numbers at which they resumed with those worked out by hand. The coroutines at the top write
 * frame counts into a Trace owned by the test, which has to outlive the engine's use of it. A
 * routine runs at once up to its first wait, so frame 0 appears before any frame has been stepped.
 * Later entries come from RunFrames, and stopping is checked through the routine count, the traces
 * or the references still held.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "HookRecorder.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"

using engine::Engine;
using engine::Routine;

namespace {

struct Host : engine::Component {};

struct Trace {
  std::vector<uint64_t> frames;  // frame counts at which the routine ran
};

// Leaves times + 1 entries: one before each wait and one after the last.
Routine EveryWait(Trace* t, float seconds, int times) {
  for (int i = 0; i < times; ++i) {
    t->frames.push_back(engine::Time::frameCount());
    co_await engine::Seconds(seconds);
  }
  t->frames.push_back(engine::Time::frameCount());
}

Routine RealWait(Trace* t, float seconds) {
  co_await engine::RealSeconds(seconds);
  t->frames.push_back(engine::Time::frameCount());
}

Routine Child(Trace* t) {
  co_await engine::NextFrame{};
  // The offset of 100 tells the child's entries from the parent's in the shared trace.
  t->frames.push_back(100 + engine::Time::frameCount());
  co_await engine::NextFrame{};
}

Routine Parent(Trace* t) {
  co_await Child(t);
  t->frames.push_back(engine::Time::frameCount());
}

Routine WaitUntil(Trace* t, const bool* flag) {
  auto raised = [flag] { return *flag; };
  co_await engine::Until(raised);
  t->frames.push_back(engine::Time::frameCount());
}

// The shared pointer is held by the parameter and by the predicate's capture, both living in the
// coroutine frame, so the use count shows whether that frame has been destroyed.
Routine WaitHolding(std::shared_ptr<int> held, const bool* flag) {
  auto raised = [held, flag] { return *flag; };
  co_await engine::Until(raised);
}

Routine PhysicsWaiter(Trace* t) {
  co_await engine::PhysicsStep{};
  t->frames.push_back(engine::Time::frameCount());
}

Host* MakeHost(Engine& e) { return e.scene().CreateObject("host")->AddComponent<Host>(); }

TEST(Routines, ShortWaitResumesOncePerFrameWithNoCarryOver) {
  Engine e;  // 1/30 s frames
  Trace t;
  MakeHost(e)->StartRoutine(EveryWait(&t, 0.01f, 4));
  // Already 0 here, with no frame run: StartRoutine itself executes the part before the first
  // wait.
  EXPECT_EQ(t.frames, (std::vector<uint64_t>{0}));
  e.RunFrames(4);
  // A frame is about 0.033 s, longer than three waits of 0.01 s, yet a frame ends just one wait.
  // The time left over is not credited to the next.
  EXPECT_EQ(t.frames, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
}

TEST(Routines, SecondsWaitResumesInTheFirstFrameAtOrAfterItsEnd) {
  Engine e;
  Trace t;
  MakeHost(e)->StartRoutine(EveryWait(&t, 1.0f, 1));
  e.RunFrames(40);
  ASSERT_EQ(t.frames.size(), 2u);
  EXPECT_EQ(t.frames[1], 30u) << "30 frames of 1/30 s make one second";
}

TEST(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
  Engine e;
  Trace scaled, real;
  Host* h = MakeHost(e);
  h->StartRoutine(EveryWait(&scaled, 0.5f, 1));
  h->StartRoutine(RealWait(&real, 0.5f));
  // Set before any frame has run, so the scaled wait has made no progress when the pause begins.
  e.time().timeScale = 0.0f;
  int fixedSteps = 0;
  struct Counter : engine::Component {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void FixedUpdate() override { ++*n; }
  };
  e.scene().CreateObject("c")->AddComponent<Counter>(&fixedSteps);
  e.RunFrames(30);
  EXPECT_EQ(scaled.frames.size(), 1u);
  // 0.5 s of real time is 15 frames of 1/30 s, whatever the time scale.
  EXPECT_EQ(real.frames, (std::vector<uint64_t>{15}));
  EXPECT_EQ(fixedSteps, 0) << "no physics steps while paused";
  e.time().timeScale = 1.0f;
  // 15 frames make up the whole 0.5 s still owed to the scaled wait; the sixteenth is slack.
  e.RunFrames(16);
  EXPECT_EQ(scaled.frames.size(), 2u);
  EXPECT_GT(fixedSteps, 0);
}

TEST(Routines, NestedRoutineResumesParentWhenItEnds) {
  Engine e;
  Trace t;
  MakeHost(e)->StartRoutine(Parent(&t));
  e.RunFrames(3);
  // The child wakes in frame 1 and records 101, then ends in frame 2, and the parent goes on in
  // that same frame rather than one later.
  EXPECT_EQ(t.frames, (std::vector<uint64_t>{101, 2}));
  EXPECT_EQ(e.scene().routineCount(), 0u);
}

TEST(Routines, UntilAndPhysicsStep) {
  // With 0.01 s frames, the second frame reaches the first 0.02 s physics step.
  Engine e(engine::EngineConfig{true, 0.01f, 1, ""});
  Trace until, physics;
  bool flag = false;
  Host* h = MakeHost(e);
  h->StartRoutine(WaitUntil(&until, &flag));
  h->StartRoutine(PhysicsWaiter(&physics));
  e.RunFrames(1);  // 0.01 s: no physics step yet
  EXPECT_TRUE(physics.frames.empty());
  e.RunFrames(1);
  EXPECT_EQ(physics.frames, (std::vector<uint64_t>{2}));
  flag = true;
  e.RunFrames(1);
  // The flag was false through frames 1 and 2, so the wait ends in the first frame after it is
  // raised.
  EXPECT_EQ(until.frames, (std::vector<uint64_t>{3}));
}

TEST(Routines, PredicateCapturesAreReleasedOnceWhenTheRoutineStops) {
  auto held = std::make_shared<int>(7);
  bool flag = false;
  {
    Engine e;
    Host* h = MakeHost(e);
    // The flag stays false, so the routine cannot end by itself and only destroying its host can
    // release the captures.
    h->StartRoutine(WaitHolding(held, &flag));
    e.RunFrames(2);
    EXPECT_GT(held.use_count(), 1);
    e.scene().Destroy(h->gameObject());
    e.RunFrames(1);
  }
  // Exactly 1 is the test's own pointer: a leaked copy would leave more, and a double release
  // would leave fewer.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(Routines, StoppedWithTheirComponent) {
  Engine e;
  Trace t;
  Host* h = MakeHost(e);
  h->StartRoutine(EveryWait(&t, 0.01f, 100));
  e.RunFrames(2);
  h->SetEnabled(false);
  e.RunFrames(2);
  // Entries for frames 0, 1 and 2. This has to be checked before the second host starts, as its
  // routine writes to the same trace.
  EXPECT_EQ(t.frames.size(), 3u);
  auto id = MakeHost(e)->StartRoutine(EveryWait(&t, 0.01f, 100));
  EXPECT_TRUE(id);
  // Both hosts carry this name; the lookup gives the first, whose routine was already stopped by
  // disabling it.
  e.scene().Destroy(e.scene().Find("host"));
  e.RunFrames(2);
  EXPECT_EQ(e.scene().routineCount(), 1u) << "only the second host's routine is left";
}

TEST(DelayedCalls, SameNameStacksAndCancelClearsAll) {
  Engine e;
  Host* h = MakeHost(e);
  int a = 0;
  h->Invoke("hit", 0.1f, [&] { ++a; });
  h->Invoke("hit", 0.2f, [&] { ++a; });
  EXPECT_TRUE(h->IsInvoking("hit"));
  // 0.1 s falls due in about 3 frames and 0.2 s in about 6, so 7 frames cover both. The second
  // call under the name did not replace the first.
  e.RunFrames(7);
  EXPECT_EQ(a, 2);
  h->Invoke("hit", 0.1f, [&] { ++a; });
  h->Invoke("hit", 0.1f, [&] { ++a; });
  h->CancelInvoke("hit");
  e.RunFrames(7);
  EXPECT_EQ(a, 2);
}

TEST(DelayedCalls, RepeatingEverySecond) {
  Engine e;
  Host* h = MakeHost(e);
  std::vector<uint64_t> at;
  h->InvokeRepeating("tick", 1.0f, 1.0f, [&] { at.push_back(engine::Time::frameCount()); });
  // The next run would be at frame 120, and a period that drifted by a frame would show up in the
  // later entries.
  e.RunFrames(91);
  EXPECT_EQ(at, (std::vector<uint64_t>{30, 60, 90}));
}

// Calls due in one frame run earliest first, ties in the order they were scheduled; a repeating
// call keeps its closure from one run to the next and stops when it cancels itself.
TEST(DelayedCalls, DueCallsRunEarliestFirstAndRepeatsKeepTheirClosure) {
  Engine e(engine::EngineConfig{true, 0.5f, 1, ""});
  Host* h = MakeHost(e);
  std::string order;
  h->Invoke("b", 0.3f, [&] { order += "b"; });
  h->Invoke("a", 0.1f, [&] { order += "a"; });
  h->Invoke("c", 0.2f, [&] { order += "c"; });
  h->Invoke("d", 0.1f, [&] { order += "d"; });
  auto counted = std::make_shared<int>(0);
  h->InvokeRepeating("tick", 0.0f, 0.5f, [counted, &order] { order += std::to_string(++*counted); });
  h->InvokeRepeating("once", 0.0f, 0.5f, [h, &order] {
    order += "o";
    h->CancelInvoke("once");
  });
  e.RunFrames(3);
  // The first 0.5 s frame makes everything due: tick and once at 0, a and d at 0.1, c at 0.2, b at
  // 0.3, giving "1oadcb". The tick runs once per frame, so the next two frames add "2" and "3".
  // The count going on shows that its closure was kept.
  EXPECT_EQ(order, "1oadcb23");
  EXPECT_FALSE(h->IsInvoking("once"));
  EXPECT_TRUE(h->IsInvoking("tick"));
}

// Repeating calls with closures too big for std::function's own storage, due every frame:
// once running, a frame takes nothing from the heap for them.
TEST(DelayedCalls, RepeatingCallsAllocateNothingOnceRunning) {
  // Without the allocation hook the counter would stay at zero and the test would pass without
  // proving anything.
  ASSERT_TRUE(engine::AllocationCounter::hooked());
  Engine e;
  std::array<int, 4> hits{};
  for (int i = 0; i < 50; ++i) {
    Host* h = MakeHost(e);
    std::array<int*, 4> targets{&hits[0], &hits[1], &hits[2], &hits[3]};
    h->InvokeRepeating("chore", 0.0f, 0.01f, [targets] {
      for (int* t : targets) ++*t;
    });
  }
  // Two frames first, so that storage set up on the first runs is not counted.
  e.RunFrames(2);
  const uint64_t before = engine::AllocationCounter::ThisThread();
  e.RunFrames(30);
  EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 0u);
  // 50 hosts times 2 + 30 frames. The 0.01 s period is shorter than a frame, so each call runs
  // once in each frame.
  EXPECT_EQ(hits[3], 50 * 32);
}

}  // namespace
