// Cost of the frame-step dispatch: the scene's update list against a plain loop of the same virtual
// calls, and idle components (no frame step) against active ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace

BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_SceneDispatchActive);
BENCHMARK(BM_SceneDispatchIdle);
BENCHMARK(BM_WholeFrameIdle);
BENCHMARK_MAIN();
