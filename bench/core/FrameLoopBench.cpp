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

// The baseline: a plain vector of the very same components, each called through its virtual
// frame step; the difference to the scene's dispatch is the dispatch itself.
void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::Engine e;
  std::vector<engine::Component*> items;
  for (int i = 0; i < kCount; ++i) items.push_back(e.scene().CreateObject("o")->AddComponent<Ticker>());
  benchmark::DoNotOptimize(items.data());
  for (auto _ : state)
    for (engine::Component* c : items) c->Update();
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class C>
void BM_SceneDispatch(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < kCount; ++i) e.scene().CreateObject("o")->AddComponent<C>();
  e.Frame();  // run the start steps once
  for (auto _ : state) e.scene().RunUpdates();
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_SceneDispatchActive(benchmark::State& s) { BM_SceneDispatch<Ticker>(s); }
void BM_SceneDispatchIdle(benchmark::State& s) { BM_SceneDispatch<Sleeper>(s); }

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
