// Game-side cost of a crowd of characters: 200 humanoids from the character template on a floor,
// each with its locomotion and animation driver running circles. One frame of game-side work
// (every locomotion and driver frame step, and the drivers' after-frame trailing) is measured
// against one physics step of the same 200 bodies in the same run. `ratio` is game-side time per
// character over physics-step time per character.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/character/CharacterTemplate.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/AnimationThirdPerson.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/facade/GameFacade.h"
#include "game/core/ResoucePool.h"

namespace {

constexpr int kCharacters = 200;

struct Crowd {
  engine::Engine engine;
  engine::PhysicsWorld* physics = engine.AddModule<engine::PhysicsWorld>();
  engine::AnimModule* anim = engine.AddModule<engine::AnimModule>();
  std::vector<game::PlayerController*> controllers;
  std::vector<game::AnimationThirdPerson*> drivers;
  int frame = 0;

  Crowd() {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    content::CharacterTemplate::Register(engine);
    engine::Scene& s = engine.scene();
    {
      engine::Scene::BuildScope scope(s);
      s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
    }
    engine::SceneObject* floor = s.CreateObject("Floor");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    const std::string path = game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::grayRole;
    for (int i = 0; i < kCharacters; ++i) {
      glm::vec3 p(static_cast<float>(i % 20) * 6.0f - 60.0f, 0.0f, static_cast<float>(i / 20) * 6.0f - 30.0f);
      engine::SceneObject* o = engine.Instantiate(path, p);
      controllers.push_back(o->GetComponentInChildren<game::PlayerController>());
      drivers.push_back(o->GetComponentInChildren<game::AnimationThirdPerson>());
    }
    // Let everyone land and start running before measuring.
    for (int i = 0; i < 30; ++i) Frame();
  }
  // Each character's stick turns slowly, so they run circles, turning all the time.
  void SetInput() {
    ++frame;
    for (size_t i = 0; i < controllers.size(); ++i) {
      float a = 0.05f * static_cast<float>(frame) + static_cast<float>(i);
      controllers[i]->player->state.move = glm::vec3(std::sin(a), 0.0f, std::cos(a)) * 0.8f;
    }
  }
  void Frame() {
    SetInput();
    engine.Frame();
  }
  // The game's share of a frame, dispatched as the facade and the engine would.
  void GameSide() {
    for (auto* c : controllers) c->OnUpdate();
    for (auto* d : drivers) d->OnUpdate();
    for (auto* d : drivers) d->LateUpdate();
  }
};

void BM_CharacterGameSideRatio(benchmark::State& state) {
  Crowd crowd;
  using Clock = std::chrono::steady_clock;
  Clock::duration game{}, physics{};
  for (auto _ : state) {
    // A whole frame keeps the simulation moving; only its parts are timed.
    crowd.SetInput();
    const auto t0 = Clock::now();
    crowd.GameSide();
    const auto t1 = Clock::now();
    crowd.physics->PhysicsStep(0.02f);
    const auto t2 = Clock::now();
    crowd.anim->Animate(1.0f / 30.0f);
    game += t1 - t0;
    physics += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations()) * kCharacters;
  const double gameUs = std::chrono::duration<double, std::micro>(game).count() / n;
  const double physicsUs = std::chrono::duration<double, std::micro>(physics).count() / n;
  state.counters["game_us_per_char"] = gameUs;
  state.counters["physics_step_us_per_char"] = physicsUs;
  state.counters["ratio"] = gameUs / physicsUs;
}
BENCHMARK(BM_CharacterGameSideRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
