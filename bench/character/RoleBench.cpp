// A hundred computer roles with their ragdolls standing in the city (scene "Game"), taken from the
// pool and set up as the spawners do. One fixed physics step per frame. Measured from the engine's
// frame phases: the game-side share of a frame (frame steps with the facade's registry, routines,
// animation, after-frame steps) and the physics step. The same frames are then measured once the
// roles are back in the pool, in the same world and run, so the per-role figures are what the
// hundred add: `ratio` is the game-side cost per role over the physics-step cost per role.
// Arg 0: standing after their set-up (the ragdolls switched off, as after the first two seconds);
// arg 1: ragdolls on and following the animation (as in those first two seconds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CityEngine.h"
#include "content/Content.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"

namespace {

namespace fs = std::filesystem;
using engine::FramePhase;

constexpr int kRoles = 100;
constexpr float kStep = 0.02f;

struct CityRoles {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* physics = nullptr;
  game::GameFacade* facade = nullptr;
  std::vector<engine::SceneObject*> roots;

  explicit CityRoles(const std::string& dataDir) {
    engine = benchsupport::StartCity(dataDir, kStep);
    // The city's own walkers and traffic come and go at random: with them the frame without the
    // bench's roles is no steady baseline to subtract.
    engine->console().Execute("population off");
    physics = engine->GetModule<engine::PhysicsWorld>();
    facade = game::GameFacade::Instance();
  }
  ~CityRoles() {
    benchsupport::EndCity(engine);
  }

  // In ranks two metres apart in front of the player, every colour group in turn.
  void Spawn(int count = kRoles) {
    game::PlayerInfo* player = facade ? facade->MainPlayer.get() : nullptr;
    const glm::vec3 origin = player ? player->transform()->position() + glm::vec3(-10.0f, 0.0f, 4.0f) : glm::vec3(0.0f);
    for (int i = 0; i < count; ++i) {
      auto type = static_cast<game::AnimatorStates::RoleType>(1 + i % 7);
      engine::SceneObject* root = facade->GetGameObject(game::ResoucePool::RoleTemplateKey(type));
      if (!root) continue;
      glm::vec3 at = origin + glm::vec3(static_cast<float>(i % 20) * 2.0f, 0.0f, static_cast<float>(i / 20) * 2.0f);
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(at + glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit, 20.0f, 1u)) at = hit.point;
      root->transform()->SetPosition(at);
      root->GetComponentInChildren<game::PlayerInfo>()->Init();
      roots.push_back(root);
    }
  }
  void RagdollsOn() {
    for (engine::SceneObject* r : roots) r->GetComponentInChildren<game::PlayerInfo>()->OpenPuppet();
  }
  void BackToThePool() {
    for (engine::SceneObject* r : roots) {
      r->GetComponentInChildren<game::PlayerInfo>()->RoleDelete();
      facade->SetGameObject(r);
    }
  }
  struct Cost {
    double game = 0.0, physics = 0.0;  // ms per frame
    double update = 0.0, animate = 0.0, lateUpdate = 0.0;  // parts of game
  };
  Cost Frames(int n) {
    engine->stats().Reset();
    for (int i = 0; i < n; ++i) engine->Frame();
    const engine::FrameStats& s = engine->stats();
    Cost c;
    c.game = benchsupport::GameSideMs(s);
    c.physics = s.Mean(FramePhase::Physics);
    c.update = s.Mean(FramePhase::Update);
    c.animate = s.Mean(FramePhase::Animate);
    c.lateUpdate = s.Mean(FramePhase::LateUpdate);
    return c;
  }
};

void BM_RolesStandingInTheCity(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("citybreak_role_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  CityRoles w(dir.string());
  if (!w.facade) {
    state.SkipWithError("the city has no facade");
    return;
  }
  w.Spawn();
  if (w.roots.empty()) {
    state.SkipWithError("the pool gave no roles");
    return;
  }
  // Past the set-up's two seconds of ragdoll: they stand with the ragdolls off.
  w.Frames(static_cast<int>(3.0f / kStep));
  if (state.range(0) == 1) w.RagdollsOn();
  w.Frames(10);
  CityRoles::Cost with;
  int frames = 0;
  for (auto _ : state) {
    CityRoles::Cost c = w.Frames(1);
    with.game += c.game;
    with.physics += c.physics;
    with.update += c.update;
    with.animate += c.animate;
    with.lateUpdate += c.lateUpdate;
    ++frames;
  }
  for (double* v : {&with.game, &with.physics, &with.update, &with.animate, &with.lateUpdate}) *v /= frames;
  // The same world and run with the roles back in the pool.
  w.BackToThePool();
  w.Frames(10);
  CityRoles::Cost without = w.Frames(std::min(frames, 300));
  const double perRoleGame = (with.game - without.game) * 1000.0 / static_cast<double>(w.roots.size());
  const double perRolePhysics = (with.physics - without.physics) * 1000.0 / static_cast<double>(w.roots.size());
  state.counters["roles"] = static_cast<double>(w.roots.size());
  state.counters["game_us_per_role"] = perRoleGame;
  state.counters["physics_step_us_per_role"] = perRolePhysics;
  state.counters["ratio"] = perRolePhysics > 0.0 ? perRoleGame / perRolePhysics : 0.0;
  const double n = static_cast<double>(w.roots.size());
  state.counters["update_us_per_role"] = (with.update - without.update) * 1000.0 / n;
  state.counters["animate_us_per_role"] = (with.animate - without.animate) * 1000.0 / n;
  state.counters["lateUpdate_us_per_role"] = (with.lateUpdate - without.lateUpdate) * 1000.0 / n;
  state.counters["frame_game_ms"] = with.game;
  state.counters["frame_physics_ms"] = with.physics;
  state.counters["empty_game_ms"] = without.game;
  state.counters["empty_physics_ms"] = without.physics;
  fs::remove_all(dir);
}
BENCHMARK(BM_RolesStandingInTheCity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// How the cost of a standing computer role (ragdoll off) grows with their number: N roles, each
// frame's game side and physics step against the same world with them back in the pool. The cost
// per role should stay flat from 1 to 200.
void BM_RoleScaling(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  fs::path dir = fs::temp_directory_path() / ("citybreak_role_scaling_" + std::to_string(getpid()));
  fs::create_directories(dir);
  CityRoles w(dir.string());
  if (!w.facade) {
    state.SkipWithError("the city has no facade");
    return;
  }
  w.Spawn(count);
  w.Frames(static_cast<int>(3.0f / kStep));
  double game = 0.0, physics = 0.0;
  int frames = 0;
  for (auto _ : state) {
    CityRoles::Cost c = w.Frames(1);
    game += c.game;
    physics += c.physics;
    ++frames;
  }
  game /= frames;
  physics /= frames;
  w.BackToThePool();
  w.Frames(10);
  CityRoles::Cost without = w.Frames(std::min(frames, 300));
  const double n = static_cast<double>(w.roots.size());
  state.counters["roles"] = n;
  state.counters["us_per_role"] = n > 0 ? ((game + physics) - (without.game + without.physics)) * 1000.0 / n : 0.0;
  state.counters["game_us_per_role"] = n > 0 ? (game - without.game) * 1000.0 / n : 0.0;
  state.counters["physics_us_per_role"] = n > 0 ? (physics - without.physics) * 1000.0 / n : 0.0;
  // The whole frame with the roles over the same frame without them.
  const double empty = without.game + without.physics;
  state.counters["frame_over_empty"] = empty > 0.0 ? (game + physics) / empty : 0.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_RoleScaling)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
