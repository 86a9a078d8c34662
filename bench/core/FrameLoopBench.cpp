// Cost of the frame-step dispatch: the scene's update list against a plain loop of the same virtual
// calls, and idle components (no frame step) against active ones; delayed calls against the same
// work done from frame steps, with the heap allocations each frame makes.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"

namespace {

constexpr int kCount = 10000;

struct Work {
  static inline volatile int sink = 0;
};

class Ticker : public engine::Component {
 public:
  void Update() override { Work::sink = Work::sink + 1; }
};

class Sleeper : public engine::Component {};

// One scene of 10,000 tickers serves both sides, so the plain loop and the scene's dispatch walk
// exactly the same objects in the same memory; the difference is the dispatch itself.
struct TickerScene {
  engine::Engine engine;
  std::vector<engine::Component*> items;
  TickerScene() {
    for (int i = 0; i < kCount; ++i) items.push_back(engine.scene().CreateObject("o")->AddComponent<Ticker>());
    engine.Frame();  // run the start steps once
  }
  static TickerScene& Get() {
    static TickerScene s;
    return s;
  }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  auto& items = TickerScene::Get().items;
  benchmark::DoNotOptimize(items.data());
  for (auto _ : state)
    for (engine::Component* c : items) c->Update();
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SceneDispatchActive(benchmark::State& state) {
  engine::Scene& scene = TickerScene::Get().engine.scene();
  for (auto _ : state) scene.RunUpdates();
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SceneDispatchIdle(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < kCount; ++i) e.scene().CreateObject("o")->AddComponent<Sleeper>();
  e.Frame();
  for (auto _ : state) e.scene().RunUpdates();
  state.SetItemsProcessed(state.iterations() * kCount);
}

// A whole frame of 10,000 idle components, frame-cost clocks included.
void BM_WholeFrameIdle(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < kCount; ++i) e.scene().CreateObject("o")->AddComponent<Sleeper>();
  for (auto _ : state) e.Frame();
}

// The work of a repeating delayed call: a closure as the game writes them, too big to sit inside
// std::function's own storage.
struct Chore {
  std::array<int*, 4> targets{};
  void operator()() const {
    for (int* t : targets)
      if (t) ++*t;
  }
};

class Repeater : public engine::Component {
 public:
  int count = 0;
  void Start() override { InvokeRepeating("chore", 0.0f, 0.01f, Chore{{&count, &count, nullptr, nullptr}}); }
};

class Caller : public engine::Component {
 public:
  int count = 0;
  std::function<void()> chore = Chore{{&count, &count, nullptr, nullptr}};
  void Update() override { chore(); }
};

// 500 components with a repeating call due every frame, against 500 that make the same call from
// their frame step, whole frames each, alternating. `ratio` is what the delayed calls cost over
// the frame steps; `allocs_per_frame` what a frame of delayed calls takes from the heap (0 once
// nothing is copied or sorted through a buffer).
void BM_DelayedCallsRatio(benchmark::State& state) {
  constexpr int kCallers = 500;
  engine::Engine delayed;
  for (int i = 0; i < kCallers; ++i) delayed.scene().CreateObject("r")->AddComponent<Repeater>();
  engine::Engine plain;
  for (int i = 0; i < kCallers; ++i) plain.scene().CreateObject("c")->AddComponent<Caller>();
  delayed.RunFrames(3);
  plain.RunFrames(3);
  using Clock = std::chrono::steady_clock;
  Clock::duration td{}, tp{};
  uint64_t allocs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const uint64_t a0 = engine::AllocationCounter::ThisThread();
    delayed.Frame();
    allocs += engine::AllocationCounter::ThisThread() - a0;
    const auto t1 = Clock::now();
    plain.Frame();
    const auto t2 = Clock::now();
    td += t1 - t0;
    tp += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["delayed_us"] = std::chrono::duration<double, std::micro>(td).count() / n;
  state.counters["frame_step_us"] = std::chrono::duration<double, std::micro>(tp).count() / n;
  state.counters["ratio"] = static_cast<double>(td.count()) / static_cast<double>(tp.count());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}

}  // namespace

BENCHMARK(BM_DelayedCallsRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_SceneDispatchActive);
BENCHMARK(BM_SceneDispatchIdle);
BENCHMARK(BM_WholeFrameIdle);
BENCHMARK_MAIN();
