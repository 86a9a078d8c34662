// Forty computer-driven cars on the city's streets (scene "Game"): cars and civilian drivers taken
// from the pool, seated as a spawner seats them, each driver's brain steering for a point 150 m up
// its lane. One fixed physics step per frame. Measured from the engine's frame phases: the
// game-side share of a frame (frame steps with the facade's registry, routines, animation,
// after-frame steps) and the physics step (Bullet with the cars' bodies and their raycast wheels).
// The same frames are measured again once cars and drivers are back in the pool, in the same world
// and run, so the per-car figures are what the forty add: `ratio` is the game-side cost per car
// over the physics-step cost per car.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CityEngine.h"
#include "content/Content.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/vehicles/VehicleContent.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/PlayerInfo.h"
#include "game/character/RoleAIBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/vehicles/CarController.h"

namespace {

namespace fs = std::filesystem;
using engine::FramePhase;
using content::city::CityLayout;

constexpr int kCars = 40;
constexpr float kStep = 0.02f;

// A driver's brain reduced to what the car reads: the direction to a point up the lane, and a
// forward push on the input record.
class LaneDriver : public game::RoleAIBase {
 public:
  glm::vec3 target{0.0f};
  void ResetRoleAi() override {}
  void CloseAi() override {}
  void CallAround(game::PlayerInfo*) override {}
  void SetNav(const glm::vec3&, bool, std::function<void()>, std::function<void()>) override {}
  void Update() override {
    game::PlayerInfo* p = player.get();
    if (!p) return;
    direction = target - p->transform()->position();
    direction.y = 0.0f;
    p->state.move = glm::vec3(0.0f, 0.0f, 1.0f);
  }
};

struct CityTraffic {
  std::unique_ptr<engine::Engine> engine;
  game::GameFacade* facade = nullptr;
  std::vector<game::CarController*> cars;
  std::vector<engine::SceneObject*> drivers;

  explicit CityTraffic(const std::string& dataDir) {
    engine = benchsupport::StartCity(dataDir, kStep);
    facade = game::GameFacade::Instance();
  }
  ~CityTraffic() {
    benchsupport::EndCity(engine);
  }

  // Along the right-hand lanes of the long streets, 30 m apart, each car a model of the pool in turn.
  void Spawn() {
    auto* info = content::city::CityInfo::Find(engine->scene());
    if (!info || !info->layout) return;
    const char* models[] = {"Taxi", "Ferrari", "StandAsideCar1", "Van", "Jeep", "StandAsideCar30", "Limusine"};
    int i = 0;
    for (const auto& st : info->layout->streets) {
      if (st.bridge || static_cast<int>(cars.size()) >= kCars) continue;
      const bool alongX = st.axis == 0;
      const float lo = alongX ? st.min.x : st.min.y, hi = alongX ? st.max.x : st.max.y;
      if (hi - lo < 200.0f) continue;
      for (float a = lo + 20.0f; a + 170.0f < hi && static_cast<int>(cars.size()) < kCars; a += 30.0f) {
        const float lane = st.centerline - CityLayout::kLaneOffset;
        const glm::vec3 at = alongX ? glm::vec3(a, 0.1f, lane) : glm::vec3(lane, 0.1f, a);
        const glm::vec3 goal = alongX ? glm::vec3(a + 150.0f, 0.0f, lane) : glm::vec3(lane, 0.0f, a + 150.0f);
        game::CarController* cc =
            content::VehicleContent::Place(models[i++ % 7], at, alongX ? 90.0f : 0.0f);
        engine::SceneObject* root = facade->GetGameObject(game::ResoucePool::grayRole);
        auto* role = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
        if (!cc || !role) continue;
        root->transform()->SetPosition(at + glm::vec3(3.0f, 0.0f, 0.0f));
        role->Init();
        role->AIOff = true;
        auto* brain = role->gameObject()->GetComponent<LaneDriver>();
        if (!brain) brain = role->gameObject()->AddComponent<LaneDriver>();
        brain->player = role;
        brain->target = goal;
        role->roleAi = brain;
        cc->QuickUpCar(role);
        cars.push_back(cc);
        drivers.push_back(root);
      }
    }
  }
  void BackToThePool() {
    for (game::CarController* c : cars) c->DeleteCar(nullptr);
    engine->Frame();
    for (engine::SceneObject* r : drivers) {
      r->GetComponentInChildren<game::PlayerInfo>()->RoleDelete();
      facade->SetGameObject(r);
    }
  }
  double MeanSpeed() const {
    double s = 0.0;
    for (game::CarController* c : cars) s += c->carNowSpeed;
    return cars.empty() ? 0.0 : s / static_cast<double>(cars.size());
  }
  struct Cost {
    double game = 0.0, physics = 0.0;  // ms per frame
  };
  Cost Frames(int n) {
    engine->stats().Reset();
    for (int i = 0; i < n; ++i) engine->Frame();
    const engine::FrameStats& s = engine->stats();
    Cost c;
    c.game = benchsupport::GameSideMs(s);
    c.physics = s.Mean(FramePhase::Physics);
    return c;
  }
};

void BM_ComputerDrivenCarsInTheCity(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("citybreak_vehicle_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  CityTraffic w(dir.string());
  if (!w.facade) {
    state.SkipWithError("the city has no facade");
    return;
  }
  w.Spawn();
  if (w.cars.empty()) {
    state.SkipWithError("no car could be placed");
    return;
  }
  // Seated and under way.
  w.Frames(static_cast<int>(2.0f / kStep));
  state.counters["start_kmh"] = w.MeanSpeed();
  CityTraffic::Cost with;
  int frames = 0;
  for (auto _ : state) {
    CityTraffic::Cost c = w.Frames(1);
    with.game += c.game;
    with.physics += c.physics;
    ++frames;
  }
  with.game /= frames;
  with.physics /= frames;
  const double speed = w.MeanSpeed();
  int driven = 0;
  for (game::CarController* c : w.cars) driven += c->upCar;
  w.BackToThePool();
  w.Frames(10);
  CityTraffic::Cost without = w.Frames(std::min(frames, 300));
  const double n = static_cast<double>(w.cars.size());
  const double perCarGame = (with.game - without.game) * 1000.0 / n;
  const double perCarPhysics = (with.physics - without.physics) * 1000.0 / n;
  state.counters["cars"] = n;
  state.counters["driven"] = driven;
  state.counters["mean_kmh"] = speed;
  state.counters["game_us_per_car"] = perCarGame;
  state.counters["physics_step_us_per_car"] = perCarPhysics;
  state.counters["ratio"] = perCarPhysics > 0.0 ? perCarGame / perCarPhysics : 0.0;
  state.counters["frame_game_ms"] = with.game;
  state.counters["frame_physics_ms"] = with.physics;
  state.counters["empty_game_ms"] = without.game;
  state.counters["empty_physics_ms"] = without.physics;
  fs::remove_all(dir);
}
// Six seconds of driving: well short of the 150 m to each car's point.
BENCHMARK(BM_ComputerDrivenCarsInTheCity)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
