// The play scene's HUD: what its UI costs per frame (layout pass, the texts the status tick
// rewrites, the draw list and its batches) relative to the whole headless frame of the same
// scene, measured in the same loop, and how many draw calls the HUD's canvas takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/ui/UImanage.h"

namespace {

namespace fs = std::filesystem;

// The play scene at a phone's size with the HUD up and the player standing in the street.
struct PlayScene {
  explicit PlayScene(int width, int height) {
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    engine::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 1;
    cfg.fixedFrameTime = 1.0f / 30.0f;  // the game's frame: one or two physics steps each
    cfg.dataDir = (fs::temp_directory_path() / "citybreak-bench-hud").string();
    fs::create_directories(cfg.dataDir);
    e = std::make_unique<engine::Engine>(cfg);
    input = e->AddModule<engine::InputModule>(*e);
    input->SetScreenSize(width, height);
    ui = e->AddModule<engine::UiModule>(*e);
    e->AddModule<engine::TweenModule>(*e);
    e->AddModule<engine::AnimModule>();
    e->AddModule<engine::PhysicsWorld>();
    e->AddModule<engine::NavModule>();
    content::RegisterAll(*e);
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    e->LoadScene("Game");
    e->RunFrames(60);
    facade = game::GameFacade::Instance();
    ui->BuildDrawList();  // glyphs drawn once up front, as a running game has them
  }
  ~PlayScene() {
    e.reset();
    game::GameFacade::ResetShared();
  }
  // The UI's share of a frame: the layout pass (forced, as when a bar or the minimap moved) and
  // the draw list a window would draw; with `text`, the money text changes every frame too.
  size_t UiFrame(bool text, int i) {
    if (text)
      if (game::UImanage* m = facade ? facade->uImanage.get() : nullptr)
        if (engine::Text* t = m->money.get()) t->text = std::to_string(1000 + i % 7);
    ui->MarkDirty();
    ui->UpdateLayout();
    return ui->BuildDrawList().quadCount();
  }
  std::unique_ptr<engine::Engine> e;
  engine::InputModule* input = nullptr;
  engine::UiModule* ui = nullptr;
  game::GameFacade* facade = nullptr;
};

// One loop: the headless frame of the scene (input with the UI's events, physics, the game, the
// HUD's tick and minimap, animation) and then the UI's own pass; the share is UI / (frame + UI).
void BM_HudShareOfTheFrame(benchmark::State& state) {
  const bool text = state.range(2) != 0;
  PlayScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  using clock = std::chrono::steady_clock;
  double tFrame = 0, tUi = 0;
  int i = 0;
  for (auto _ : state) {
    auto a = clock::now();
    s.e->Frame();
    auto b = clock::now();
    benchmark::DoNotOptimize(s.UiFrame(text, ++i));
    auto c = clock::now();
    tFrame += std::chrono::duration<double>(b - a).count();
    tUi += std::chrono::duration<double>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ui_share"] = tUi / (tFrame + tUi);
  state.counters["us_ui"] = tUi / n * 1e6;
  state.counters["us_frame"] = tFrame / n * 1e6;
  state.counters["draw_calls"] = static_cast<double>(s.ui->drawList().commands().size());
  state.counters["quads"] = static_cast<double>(s.ui->drawList().quadCount());
  state.counters["graphics"] = static_cast<double>(s.ui->graphicCount());
  state.counters["player"] = s.facade && s.facade->MainPlayer ? 1 : 0;
}
BENCHMARK(BM_HudShareOfTheFrame)
    ->Args({1280, 720, 0})
    ->Args({2400, 1080, 0})
    ->Args({2400, 1080, 1})
    ->ArgNames({"w", "h", "text"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
