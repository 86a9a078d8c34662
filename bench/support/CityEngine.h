#pragma once
// The play scene as the city benches measure it: a fresh engine set up as the program sets it up
// (every module, headless, and the content the build generated), scene "Game" loaded and its first
// frame run, logs quiet. Header-only: each bench program links the app's library.
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/facade/GameFacade.h"

namespace benchsupport {

inline std::unique_ptr<engine::Engine> StartCity(const std::string& dataDir, float step) {
  engine::Prefs::Reset();
  game::GameFacade::ResetShared();
  engine::EngineConfig cfg;
  cfg.seed = 1;
  cfg.dataDir = dataDir;
  cfg.contentDir = CITYBREAK_GENERATED_DIR;  // the shipped navmesh, as the game reads it
  cfg.fixedFrameTime = step;
  auto e = std::make_unique<engine::Engine>(cfg);
  app::App::SetUpEngine(*e);
  e->LoadScene("Game");
  e->Frame();
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  return e;
}

// The game side of the frame (everything but the physics step), in ms, from a run's frame stats.
inline double GameSideMs(const engine::FrameStats& s) {
  using engine::FramePhase;
  return s.Mean(FramePhase::Start) + s.Mean(FramePhase::Update) + s.Mean(FramePhase::Routines) +
         s.Mean(FramePhase::Animate) + s.Mean(FramePhase::LateUpdate);
}

// Closes the engine and forgets the facade's shared state, for the next bench's city.
inline void EndCity(std::unique_ptr<engine::Engine>& e) {
  e.reset();
  game::GameFacade::ResetShared();
}

}  // namespace benchsupport
