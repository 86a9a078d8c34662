// The city scene: its build time with the navmesh cache cold and warm (the warm build against the
// cold one of the same run), and the draw calls of street views and of a view from above.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/city/CityScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"
#include "engine/render/RenderModule.h"
#include "game/facade/GameFacade.h"

namespace {

namespace fs = std::filesystem;
using content::city::CityInfo;
using content::city::CityLayout;
using content::city::CityScene;

void ResetShared() {
  engine::Prefs::Reset();
  game::GameFacade::ResetShared();
}

std::unique_ptr<engine::Engine> MakeEngine(const std::string& dataDir) {
  engine::EngineConfig cfg;
  cfg.seed = 1;
  cfg.dataDir = dataDir;
  auto e = std::make_unique<engine::Engine>(cfg);
  e->AddModule<engine::InputModule>(*e);
  e->AddModule<engine::PhysicsWorld>();
  e->AddModule<engine::NavModule>();
  e->AddModule<engine::RenderModule>(*e);
  content::RegisterAll(*e);
  return e;
}

// Seconds from asking for the scene to its first frame: prepare, bake or cache load, build,
// activation and the creation steps of every object.
double LoadSeconds(const std::string& dataDir, CityInfo::BuildStats* stats = nullptr) {
  ResetShared();
  auto e = MakeEngine(dataDir);
  auto t0 = std::chrono::steady_clock::now();
  e->LoadScene(CityScene::kName);
  e->Frame();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (stats)
    if (CityInfo* c = CityInfo::Find(e->scene())) *stats = c->stats;
  return s;
}

// One iteration builds the city twice: on an empty cache folder, then on the one it filled.
void BM_CityBuildColdAndWarm(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  fs::path dir = fs::temp_directory_path() / ("citybreak_city_bench_" + std::to_string(getpid()));
  double cold = 0.0, warm = 0.0;
  CityInfo::BuildStats coldStats, warmStats;
  int n = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    cold += LoadSeconds(dir.string(), &coldStats);
    warm += LoadSeconds(dir.string(), &warmStats);
    ++n;
  }
  fs::remove_all(dir);
  ResetShared();
  state.counters["cold_s"] = cold / n;
  state.counters["warm_s"] = warm / n;
  state.counters["warm_over_cold"] = warm / cold;
  state.counters["cold_nav_s"] = coldStats.navSeconds;
  state.counters["warm_nav_s"] = warmStats.navSeconds;
  state.counters["mesh_s"] = warmStats.meshSeconds;
  state.counters["objects_s"] = warmStats.objectSeconds;
  state.counters["generate_s"] = warmStats.generateSeconds;
  state.counters["warm_from_cache"] = warmStats.navFromCache ? 1 : 0;
}
BENCHMARK(BM_CityBuildColdAndWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

struct View {
  const char* name;
  glm::vec3 eye;
  float yaw, pitch;
};

// Eye height on sidewalks and in lanes, looking along streets, across blocks and over the river.
const std::vector<View>& StreetViews() {
  static const std::vector<View> v = {
      {"plaza_north", {-36.0f, 1.9f, 13.0f}, 0.0f, 2.0f},      {"downtown_avenue", {7.0f, 1.9f, -150.0f}, 0.0f, 2.0f},
      {"downtown_cross", {-74.5f, 1.9f, -36.0f}, 90.0f, 2.0f}, {"suburb_lane", {-218.5f, 1.4f, -260.0f}, 0.0f, 1.0f},
      {"industrial", {-250.0f, 1.9f, 218.0f}, 90.0f, 2.0f},    {"ring_corner", {-285.5f, 1.4f, -285.5f}, 45.0f, 1.0f},
      {"police_front", {171.0f, 1.9f, -7.0f}, 270.0f, 2.0f},   {"black_towers", {218.5f, 1.4f, -250.0f}, 0.0f, 1.0f},
      {"bridge_east", {296.0f, 1.4f, -2.5f}, 90.0f, 1.0f},     {"east_road", {349.5f, 1.4f, 200.0f}, 180.0f, 1.0f},
      {"base_parade", {384.0f, 1.9f, -92.0f}, 45.0f, 2.0f},    {"park_ring", {19.0f, 1.9f, -53.0f}, 60.0f, 2.0f},
  };
  return v;
}

int DrawCalls(const engine::FramePlan& p) {
  return static_cast<int>(p.opaque.size() + p.transparent.size() + p.shadowCasters.size()) +
         (p.alphaQuads.empty() ? 0 : 1) + (p.additiveQuads.empty() ? 0 : 1);
}

void PlaceCamera(engine::Camera& cam, const View& v) {
  cam.transform()->SetPositionAndRotation(v.eye, engine::Mathf::Euler(v.pitch, v.yaw, 0.0f));
}

// Planning a frame from each street view: draw calls (opaque, transparent and shadow batches) and
// the time the culling and batching take.
void BM_CityStreetViewDrawCalls(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  ResetShared();
  auto e = MakeEngine({});
  e->LoadScene(CityScene::kName);
  e->Frame();
  auto* render = e->GetModule<engine::RenderModule>();
  engine::Camera* cam = engine::Camera::main();
  if (!render || !cam) {
    state.SkipWithError("no camera in the city");
    return;
  }
  int maxCalls = 0, sum = 0, views = 0, maxVisible = 0, maxShadowBatches = 0, shadowed = 0;
  for (auto _ : state) {
    for (const View& v : StreetViews()) {
      PlaceCamera(*cam, v);
      const engine::FramePlan& p = render->PlanFrame(*cam);
      int calls = DrawCalls(p);
      maxCalls = std::max(maxCalls, calls);
      maxVisible = std::max(maxVisible, p.visibleRenderers);
      maxShadowBatches = std::max(maxShadowBatches, static_cast<int>(p.shadowCasters.size()));
      shadowed += p.shadows ? 1 : 0;
      sum += calls;
      ++views;
    }
  }
  state.counters["max_draw_calls"] = maxCalls;
  state.counters["mean_draw_calls"] = static_cast<double>(sum) / views;
  state.counters["max_visible_renderers"] = maxVisible;
  state.counters["max_shadow_batches"] = maxShadowBatches;
  state.counters["views_with_shadows"] = static_cast<double>(shadowed) / views;
  state.SetItemsProcessed(views);
  e.reset();
  ResetShared();
}
BENCHMARK(BM_CityStreetViewDrawCalls)->Unit(benchmark::kMillisecond);

// The view from above over several blocks, for comparison (not a street view).
void BM_CityAerialViewDrawCalls(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  ResetShared();
  auto e = MakeEngine({});
  e->LoadScene(CityScene::kName);
  e->Frame();
  auto* render = e->GetModule<engine::RenderModule>();
  engine::Camera* cam = engine::Camera::main();
  if (!render || !cam) {
    state.SkipWithError("no camera in the city");
    return;
  }
  PlaceCamera(*cam, {"above", {-230.0f, 141.7f, -260.0f}, 40.0f, 32.0f});
  int calls = 0;
  for (auto _ : state) calls = DrawCalls(render->PlanFrame(*cam));
  state.counters["draw_calls"] = calls;
  e.reset();
  ResetShared();
}
BENCHMARK(BM_CityAerialViewDrawCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
