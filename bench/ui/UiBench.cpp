// The UI's cost per frame (layout pass, hit tests, draw list) for canvases of 20 and 200 widgets.
// The goal is linear growth: the 200-widget canvas at most 11x the 20-widget one, measured in the
// same run (BM_UiFrameRatio), plus the cost per widget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"

namespace {

using engine::UiFactory;

// One engine with one canvas of `n` widgets: a button face, its icon and its label (three
// graphics each), in a grid, as a shop or upgrade page is built.
struct Canvas {
  explicit Canvas(int n) : e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}), widgets(n) {
    input = e.AddModule<engine::InputModule>(e);
    input->SetScreenSize(1280, 720);
    ui = e.AddModule<engine::UiModule>(e);
    std::vector<engine::SpriteAtlas::Picture> pics(2);
    for (int i = 0; i < 2; ++i) {
      pics[i].name = i ? "icon" : "face";
      pics[i].width = pics[i].height = 64;
      pics[i].rgba.assign(64 * 64 * 4, 200);
    }
    engine::SpriteAtlas* atlas = ui->atlases().Register(engine::SpriteAtlas::Pack("Bench/atlas", pics));
    engine::Canvas* c = UiFactory::CreateCanvas(e.scene(), "Canvas");
    engine::RectTransform* grid = UiFactory::CreateStretched(c->gameObject(), "Grid");
    auto* g = grid->gameObject()->AddComponent<engine::GridLayoutGroup>();
    // Cells shrink with the count so every widget stays on the screen.
    const float cell = n <= 20 ? 180.0f : 80.0f;
    g->cellSize = {cell, cell * 0.6f};
    g->spacing = {4, 4};
    for (int i = 0; i < n; ++i) {
      // Appended, not "W" + number: GCC 12 warns falsely (-Wrestrict) on that at -O3.
      std::string name = "W", label = "现金+";
      name += std::to_string(i);
      label += std::to_string(100 + i);
      engine::Button* b = UiFactory::CreateButton(grid->gameObject(), name, {});
      static_cast<engine::Image*>(b->targetGraphic.get())->sprite = atlas->Find("face");
      engine::Image* icon = UiFactory::CreateImage(b->gameObject(), "Icon", {{0, 0.5f}, {0, 0.5f}, {4, 0}, {cell * 0.4f, cell * 0.4f}});
      icon->sprite = atlas->Find("icon");
      icon->raycastTarget = false;
      engine::Text* t = UiFactory::CreateText(b->gameObject(), "Label", {{1, 0.5f}, {1, 0.5f}, {-4, 0}, {cell * 0.5f, cell * 0.5f}},
                                             label, 14.0f);
      t->alignment = engine::TextAnchor::MiddleRight;
    }
    ui->UpdateLayout();
    ui->BuildDrawList();  // glyphs drawn once up front, as a running game has them
  }
  // One frame's UI work: the layout pass, a pointer's worth of hit tests, the draw list.
  size_t Frame() {
    ui->UpdateLayout();
    size_t hits = 0;
    for (int k = 0; k < kProbes; ++k) hits += ui->IsPointerOverUI({40.0f + 75.0f * k, 100.0f + 35.0f * k});
    return hits + ui->BuildDrawList().quadCount();
  }
  static constexpr int kProbes = 16;
  engine::Engine e;
  int widgets;
  engine::InputModule* input;
  engine::UiModule* ui;
};

void BM_UiLayout(benchmark::State& state) {
  Canvas c(static_cast<int>(state.range(0)));
  for (auto _ : state) c.ui->UpdateLayout();
  state.counters["per_widget"] = benchmark::Counter(static_cast<double>(c.widgets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiLayout)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UiHitTests(benchmark::State& state) {
  Canvas c(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (int k = 0; k < Canvas::kProbes; ++k) benchmark::DoNotOptimize(c.ui->IsPointerOverUI({40.0f + 75.0f * k, 100.0f + 35.0f * k}));
  state.counters["per_widget"] = benchmark::Counter(static_cast<double>(c.widgets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiHitTests)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
  Canvas c(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(c.ui->BuildDrawList().quadCount());
  state.counters["quads"] = static_cast<double>(c.ui->drawList().quadCount());
  state.counters["draw_calls"] = static_cast<double>(c.ui->drawList().commands().size());
  state.counters["per_widget"] = benchmark::Counter(static_cast<double>(c.widgets), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Both canvases in the same loop: the ratio of their frame costs and the cost per widget.
void BM_UiFrameRatio(benchmark::State& state) {
  Canvas small(20), large(200);
  using clock = std::chrono::steady_clock;
  double tSmall = 0, tLarge = 0;
  for (auto _ : state) {
    auto a = clock::now();
    benchmark::DoNotOptimize(small.Frame());
    auto b = clock::now();
    benchmark::DoNotOptimize(large.Frame());
    auto c = clock::now();
    tSmall += std::chrono::duration<double>(b - a).count();
    tLarge += std::chrono::duration<double>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio_200_to_20"] = tLarge / tSmall;
  state.counters["us_frame_20"] = tSmall / n * 1e6;
  state.counters["us_frame_200"] = tLarge / n * 1e6;
  state.counters["ns_per_widget_200"] = tLarge / n / 200.0 * 1e9;
  state.counters["ns_per_widget_20"] = tSmall / n / 20.0 * 1e9;
}
BENCHMARK(BM_UiFrameRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
