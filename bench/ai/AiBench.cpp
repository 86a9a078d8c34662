// City life in the city (scene "Game"), Release build:
//
// BM_WalkingBrains: 50 pedestrians walking the city's routes. Their brains are taken out of the
// facade's registry and stepped by the bench after each frame, so their own cost is measured
// alone; every path plan they make is noted (from where, to where) and afterwards the same queries
// are put to the navigation mesh bare, in the same run. `ratio` is the brains' cost per frame over
// the cost of those bare queries spread over the same frames.
//
// BM_CityPopulation: the city's own spawners around the player with the default counts (arg 1)
// and ten times them (arg 10): pedestrians, and traffic cars with their drivers. The game side of
// a frame (frame steps, routines, animation, after-frame steps) and the physics step are measured
// with the population, then in the same world and run with everyone and every spawned car back in
// the pool; the differences per living role and per traffic car are what each costs.
// `game_over_physics` is the population's game-side cost over its physics-step cost; comparing
// `game_us_per_body` at 1 and 10 shows whether the cost per body grows with the population.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CityEngine.h"
#include "content/Content.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AIData.h"
#include "game/ai/CreateCar.h"
#include "game/ai/CreateCarNormal.h"
#include "game/ai/CreatePlice.h"
#include "game/ai/CreateRole.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"

namespace {

namespace fs = std::filesystem;
using engine::FramePhase;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;

struct City {
  std::unique_ptr<engine::Engine> engine;
  game::GameFacade* facade = nullptr;
  fs::path dir;

  explicit City(const std::string& name) {
    dir = fs::temp_directory_path() / (name + std::to_string(getpid()));
    fs::create_directories(dir);
    engine = benchsupport::StartCity(dir.string(), kStep);
    facade = game::GameFacade::Instance();
  }
  ~City() {
    benchsupport::EndCity(engine);
    fs::remove_all(dir);
  }
  engine::Scene& S() { return engine->scene(); }
  game::PlayerInfo* Player() { return facade ? facade->MainPlayer.get() : nullptr; }
  void Spawners(bool on) {
    for (game::CreateRole* c : S().FindObjectsOfType<game::CreateRole>()) c->spawnOn = on;
    for (game::CreatePlice* c : S().FindObjectsOfType<game::CreatePlice>()) c->spawnOn = on;
    for (game::CreateCar* c : S().FindObjectsOfType<game::CreateCar>()) c->spawnOn = on;
    for (game::CreateCarNormal* c : S().FindObjectsOfType<game::CreateCarNormal>()) c->spawnOn = on;
  }
  // The cars the traffic spawners sent, with their drivers at the wheel.
  std::vector<game::CarControllerBase*> TrafficCars() {
    std::vector<game::CarControllerBase*> out, below;
    for (game::CreateCar* c : S().FindObjectsOfType<game::CreateCar>()) {
      game::CreateCar::CollectCars(c->transform(), below);
      for (game::CarControllerBase* car : below)
        if (car->atInCar) out.push_back(car);
    }
    return out;
  }
  std::vector<game::PlayerInfo*> Living() {
    std::vector<game::PlayerInfo*> out;
    for (game::PlayerInfo* p : S().FindObjectsOfType<game::PlayerInfo>())
      if (!p->mainRole && !p->DeaDying) out.push_back(p);
    return out;
  }
  void EveryoneBackToThePool() {
    for (game::CarControllerBase* c : TrafficCars()) game::CreateCar::RemoveCar(c);
    for (game::PlayerInfo* p : Living()) p->RoleDelete();
  }
  struct Cost {
    double game = 0.0, physics = 0.0;  // ms per frame
    double update = 0.0, animate = 0.0;  // parts of game
  };
  Cost Frames(int n) {
    engine->stats().Reset();
    for (int i = 0; i < n; ++i) engine->Frame();
    const engine::FrameStats& s = engine->stats();
    return {benchsupport::GameSideMs(s), s.Mean(FramePhase::Physics), s.Mean(FramePhase::Update), s.Mean(FramePhase::Animate)};
  }
};

struct Plan {
  glm::vec3 from, to;
};

void BM_WalkingBrains(benchmark::State& state) {
  constexpr int kBrains = 50;
  City c("citybreak_ai_brains_");
  game::PlayerInfo* player = c.Player();
  if (!player) {
    state.SkipWithError("the city has no player");
    return;
  }
  c.Spawners(false);
  c.EveryoneBackToThePool();
  c.Frames(60);
  // The pedestrian routes that pass within 150 m of the player, handed out in turn.
  const glm::vec3 centre = player->transform()->position();
  std::vector<game::AIData*> routes;
  for (game::AIData* r : c.S().FindObjectsOfType<game::AIData>()) {
    if (r->gameObject()->name.rfind("ped_", 0) != 0) continue;
    for (const glm::vec3& p : r->points)
      if (glm::distance(p, centre) < 150.0f) {
        routes.push_back(r);
        break;
      }
  }
  if (routes.empty()) {
    state.SkipWithError("no pedestrian route near the player");
    return;
  }
  std::vector<game::RoleAI*> brains;
  for (int i = 0; i < kBrains; ++i) {
    game::AIData* route = routes[static_cast<size_t>(i) % routes.size()];
    const glm::vec3 start = route->points[static_cast<size_t>(i / static_cast<int>(routes.size())) % route->points.size()];
    engine::SceneObject* root = c.facade->GetGameObject(game::ResoucePool::grayRole);
    auto* role = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
    auto* brain = role ? role->gameObject()->GetComponent<game::RoleAI>() : nullptr;
    if (!brain) continue;
    root->transform()->SetPosition(start + glm::vec3(static_cast<float>(i % 3) - 1.0f, 0.0f, 0.0f));
    role->Init();
    brain->aIData = route;
    brain->startPos = start;
    brain->ResetRoleAi();
    brains.push_back(brain);
  }
  // Past the ragdolls' first two seconds, then the bench steps the brains itself.
  c.Frames(static_cast<int>(3.0f / kStep));
  for (game::RoleAI* b : brains) c.facade->RemoveUpdate(b);
  std::vector<Plan> plans;
  plans.reserve(4096);
  std::vector<int> planCount(brains.size());
  for (size_t i = 0; i < brains.size(); ++i) planCount[i] = brains[i]->navigator.plans;
  double brainSeconds = 0.0;
  int frames = 0;
  for (auto _ : state) {
    c.engine->Frame();
    const auto t0 = Clock::now();
    for (game::RoleAI* b : brains) b->OnUpdate();
    brainSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    for (size_t i = 0; i < brains.size(); ++i)
      if (brains[i]->navigator.plans != planCount[i]) {
        planCount[i] = brains[i]->navigator.plans;
        plans.push_back({brains[i]->transform()->position(), brains[i]->navigator.lastTargetPosition});
      }
    state.ResumeTiming();
    ++frames;
  }
  // The same plans put to the mesh bare: the path, then the edge query for each corner after the
  // first (or the snap of an unreachable target).
  engine::NavMesh& mesh = c.engine->GetModule<engine::NavModule>()->mesh();
  engine::NavPath path;
  engine::NavMeshHit hit;
  int edges = 0;
  const auto q0 = Clock::now();
  for (const Plan& p : plans) {
    if (mesh.CalculatePath(p.from, p.to, path)) {
      for (size_t k = 1; k < path.corners.size(); ++k) edges += mesh.FindClosestEdge(path.corners[k], hit);
    } else {
      mesh.SamplePosition(p.to, 5.0f, hit);
    }
  }
  const double querySeconds = std::chrono::duration<double>(Clock::now() - q0).count();
  benchmark::DoNotOptimize(edges);
  int walking = 0;
  for (game::RoleAI* b : brains) walking += std::string(b->Mode()) == "walking";
  const double n = static_cast<double>(brains.size());
  state.counters["brains"] = n;
  state.counters["walking"] = walking;
  state.counters["plans_per_brain_per_s"] = frames > 0 ? static_cast<double>(plans.size()) / n / (frames * kStep) : 0.0;
  state.counters["brain_us_per_frame"] = frames > 0 ? brainSeconds * 1e6 / frames / n : 0.0;
  state.counters["queries_us_per_frame"] = frames > 0 ? querySeconds * 1e6 / frames / n : 0.0;
  state.counters["ratio"] = querySeconds > 0.0 ? brainSeconds / querySeconds : 0.0;
}
BENCHMARK(BM_WalkingBrains)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CityPopulation(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  City c("citybreak_ai_population_");
  if (!c.Player()) {
    state.SkipWithError("the city has no player");
    return;
  }
  std::vector<game::CreateRole*> spawners = c.S().FindObjectsOfType<game::CreateRole>();
  std::vector<float> checks;
  for (game::CreateRole* s : spawners) {
    s->createNum *= times;
    checks.push_back(s->createTime);
    s->createTime = 0.05f;  // fill quickly, then check as usual
  }
  // Traffic: each spawner's first car comes at its first check; the other cars of ten times the
  // count are set down at once along its route, each with its driver, below the spawner as its own.
  std::vector<game::CreateCar*> traffic = c.S().FindObjectsOfType<game::CreateCar>();
  const glm::vec3 at = c.Player()->transform()->position();
  int setDown = 0;
  for (game::CreateCar* t : traffic) {
    t->createNum *= times;
    t->nowTime = t->createTime;
    game::AIData* route = t->aIData.get();
    if (times == 1 || !route || route->points.size() < 2 ||
        glm::distance(t->transform()->position(), at) > t->removeDistance)
      continue;
    const std::vector<glm::vec3>& pts = route->points;
    size_t from = 0;
    for (size_t i = 0; i < pts.size(); ++i)
      if (glm::distance(pts[i], t->transform()->position()) < glm::distance(pts[from], t->transform()->position()))
        from = i;
    for (int k = 1, placed = 1; k < static_cast<int>(pts.size()) && placed < times; ++k) {
      const size_t i = (from + static_cast<size_t>(k)) % pts.size();
      glm::vec3 d = pts[(i + 1) % pts.size()] - pts[i];
      d.y = 0.0f;
      if (glm::length(d) < 1e-3f) continue;
      const glm::vec3 p = pts[i] + glm::vec3(0.0f, 0.5f, 0.0f);
      const glm::quat rot = engine::Mathf::LookRotation(glm::normalize(d));
      if (!game::CreateCar::RoomForCar(p, rot)) continue;
      game::CarControllerBase* car =
          game::CreateCar::TakeCar(c.facade, game::CreateCar::CarKey(t->carIndex), t->transform(), p, rot);
      game::PlayerInfo* driver = game::CreateCar::TakeDriver(c.facade, car, game::CreateCar::DriverKey(t->carIndex));
      if (!driver) continue;
      game::CreateCar::StartDriver(driver, car, route, p);
      ++placed;
      ++setDown;
    }
  }
  c.Frames(static_cast<int>(6.0f / kStep));
  for (size_t i = 0; i < spawners.size(); ++i) spawners[i]->createTime = checks[i];
  c.Frames(static_cast<int>(3.0f / kStep));  // past the last ones' two seconds of ragdoll
  City::Cost with;
  int frames = 0;
  for (auto _ : state) {
    City::Cost f = c.Frames(1);
    with.game += f.game;
    with.physics += f.physics;
    with.update += f.update;
    with.animate += f.animate;
    ++frames;
  }
  for (double* v : {&with.game, &with.physics, &with.update, &with.animate}) *v /= frames;
  const double roles = static_cast<double>(c.Living().size());
  const double cars = static_cast<double>(c.TrafficCars().size());
  c.Spawners(false);
  c.EveryoneBackToThePool();
  c.Frames(60);
  City::Cost without = c.Frames(std::min(frames, 300));
  state.counters["roles"] = roles;  // drivers included
  state.counters["traffic_cars"] = cars;
  state.counters["traffic_set_down"] = setDown;
  state.counters["frame_game_ms"] = with.game;
  state.counters["frame_physics_ms"] = with.physics;
  state.counters["empty_game_ms"] = without.game;
  state.counters["empty_physics_ms"] = without.physics;
  const double g = (with.game - without.game) * 1000.0 / roles, p = (with.physics - without.physics) * 1000.0 / roles;
  state.counters["game_us_per_role"] = roles > 0 ? g : 0.0;
  state.counters["update_us_per_role"] = roles > 0 ? (with.update - without.update) * 1000.0 / roles : 0.0;
  state.counters["animate_us_per_role"] = roles > 0 ? (with.animate - without.animate) * 1000.0 / roles : 0.0;
  state.counters["physics_us_per_role"] = roles > 0 ? p : 0.0;
  state.counters["game_over_physics"] = p > 0.0 ? g / p : 0.0;
  const double bodies = roles + cars;
  state.counters["game_us_per_body"] = bodies > 0 ? (with.game - without.game) * 1000.0 / bodies : 0.0;
  state.counters["physics_us_per_body"] = bodies > 0 ? (with.physics - without.physics) * 1000.0 / bodies : 0.0;
}
BENCHMARK(BM_CityPopulation)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
