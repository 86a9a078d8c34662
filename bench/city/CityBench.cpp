// The city scene: its start with the game's whole set-up (every module and content registration
// the program makes, UI and audio included) on an empty data folder, on the folder that start
// filled, and with no data folder at all, as ratios of the same run; a first start that reads
// the navmesh the build shipped against one that bakes it; the start-up parts the caches
// replace (painting the UI atlas, rendering the opening music) against reading them back; and the
// draw calls of street views and of a view from above.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/city/CityNav.h"
#include "content/city/CityScene.h"
#include "content/sound/SoundBank.h"
#include "content/sound/SoundCache.h"
#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/WarmUp.h"
#include "engine/nav/NavMesh.h"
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

// What the program builds before its first scene: the script player, then the app's set-up.
std::unique_ptr<engine::Engine> MakeEngine(const std::string& dataDir, const std::string& contentDir = {}) {
  engine::EngineConfig cfg;
  cfg.seed = 1;
  cfg.dataDir = dataDir;
  cfg.contentDir = contentDir;
  auto e = std::make_unique<engine::Engine>(cfg);
  e->AddModule<engine::ScriptPlayer>(*e);
  app::App::SetUpEngine(*e);
  engine::WarmUp::Start(*e);
  return e;
}

struct Start {
  double seconds = 0.0;
  CityInfo::BuildStats city;
  nlohmann::json dump;  // the sections the caches report in
};

// Seconds from making the engine to the end of the first frame of the city: the set-up, prepare,
// bake or cache load, build, activation, the creation steps of every object, the UI atlas and the
// music the first frame asks for.
Start StartCity(const std::string& dataDir, const std::string& contentDir = {}) {
  ResetShared();
  Start s;
  auto t0 = std::chrono::steady_clock::now();
  auto e = MakeEngine(dataDir, contentDir);
  e->LoadScene(CityScene::kName);
  e->Frame();
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (CityInfo* c = CityInfo::Find(e->scene())) s.city = c->stats;
  nlohmann::json all = e->DumpSections();
  for (const char* k : {"sounds", "uiAtlas", "world"})
    if (all.contains(k)) s.dump[k] = all[k];
  return s;
}

fs::path BenchFolder(const std::string& tag) {
  return fs::temp_directory_path() / ("citybreak_city_bench_" + tag + "_" + std::to_string(getpid()));
}

// One iteration starts the city three times: on an empty data folder (a first start), on the
// folder that start filled (every later start), and without a data folder (nothing kept, so every
// start pays for everything on the main path).
void BM_CityStartColdWarmUncached(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  const fs::path dir = BenchFolder("start");
  double cold = 0.0, warm = 0.0, uncached = 0.0;
  Start coldStart, warmStart;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    coldStart = StartCity(dir.string());
    warmStart = StartCity(dir.string());
    const Start none = StartCity({});
    cold += coldStart.seconds;
    warm += warmStart.seconds;
    uncached += none.seconds;
    if (!warmStart.city.navFromCache || !warmStart.dump["uiAtlas"].value("fromCache", false) ||
        warmStart.dump["sounds"].value("fromCache", 0) < 1) {
      state.SkipWithError("the second start did not read every cache the first one filled");
      break;
    }
  }
  fs::remove_all(dir);
  ResetShared();
  const double n = static_cast<double>(state.iterations());
  state.counters["cold_s"] = cold / n;
  state.counters["warm_s"] = warm / n;
  state.counters["uncached_s"] = uncached / n;
  state.counters["warm_over_cold"] = warm / cold;
  state.counters["warm_over_uncached"] = warm / uncached;
  state.counters["cold_over_uncached"] = cold / uncached;
  state.counters["cold_nav_s"] = coldStart.city.navSeconds;
  state.counters["warm_nav_s"] = warmStart.city.navSeconds;
  state.counters["mesh_s"] = warmStart.city.meshSeconds;
  state.counters["objects_s"] = warmStart.city.objectSeconds;
  // 1 when the second start took each from its cache.
  state.counters["warm_nav_cached"] = warmStart.city.navFromCache ? 1 : 0;
  state.counters["warm_atlas_cached"] = warmStart.dump["uiAtlas"].value("fromCache", false) ? 1 : 0;
  state.counters["warm_sounds_cached"] = warmStart.dump["sounds"].value("fromCache", 0);
  state.counters["cold_sounds_ahead"] = static_cast<double>(coldStart.dump["sounds"]["renderedAhead"].size());
}
BENCHMARK(BM_CityStartColdWarmUncached)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// First starts on an empty data folder, alternately with the navmesh the build shipped beside the
// program and with nothing shipped (the bake on every core the machine gives); `shipped_over_baked`
// is what shipping it saves a first start (run under taskset to see a small phone's share).
void BM_CityFirstStartShippedAndBaked(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  const fs::path dir = BenchFolder("first");
  double shipped = 0.0, baked = 0.0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Start a = StartCity(dir.string(), CITYBREAK_GENERATED_DIR);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Start b = StartCity(dir.string());
    if (!a.city.navFromShipped || b.city.navFromShipped || b.city.navFromCache) {
      state.SkipWithError("the first start did not read the shipped navmesh, or the second did not bake");
      break;
    }
    shipped += a.seconds;
    baked += b.seconds;
  }
  fs::remove_all(dir);
  ResetShared();
  const double n = static_cast<double>(state.iterations());
  state.counters["shipped_s"] = shipped / n;
  state.counters["baked_s"] = baked / n;
  state.counters["shipped_over_baked"] = baked > 0.0 ? shipped / baked : 0.0;
}
BENCHMARK(BM_CityFirstStartShippedAndBaked)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The city's own navmesh baked on one thread and on every core, alternately; `speedup` is what the
// machine's cores give over one (the first start waits for this bake).
void BM_CityNavBakeOneThreadAndAll(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  const CityLayout layout = CityLayout::Generate(1);
  const engine::NavInputGeometry geometry = content::city::CityNav::Geometry(layout);
  engine::NavMeshSettings one = content::city::CityNav::Settings(), all = one;
  one.bakeThreads = 1;
  using Clock = std::chrono::steady_clock;
  Clock::duration single{}, parallel{};
  int threads = 0;
  for (auto _ : state) {
    engine::NavMesh a, b;
    const auto t0 = Clock::now();
    const bool okA = a.Bake(geometry, one);
    const auto t1 = Clock::now();
    const bool okB = b.Bake(geometry, all);
    const auto t2 = Clock::now();
    if (!okA || !okB || a.LastBake().polygons != b.LastBake().polygons) {
      state.SkipWithError("the bakes failed or disagree");
      break;
    }
    threads = b.LastBake().threads;
    single += t1 - t0;
    parallel += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["one_thread_s"] = std::chrono::duration<double>(single).count() / n;
  state.counters["all_threads_s"] = std::chrono::duration<double>(parallel).count() / n;
  state.counters["threads"] = threads;
  state.counters["speedup"] =
      std::chrono::duration<double>(single).count() / std::chrono::duration<double>(parallel).count();
}
BENCHMARK(BM_CityNavBakeOneThreadAndAll)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Painting every picture of the UI atlas against reading them from its cache file, alternately.
void BM_UiAtlasPaintedAndRead(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  const fs::path dir = BenchFolder("atlas");
  content::UiAtlasLoad info;
  content::LoadUiAtlas(dir, info);
  using Clock = std::chrono::steady_clock;
  Clock::duration painted{}, read{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(content::LoadUiAtlas({}, info));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(content::LoadUiAtlas(dir, info));
    const auto t2 = Clock::now();
    painted += t1 - t0;
    read += t2 - t1;
    if (!info.fromCache) state.SkipWithError("the atlas was not read from its cache");
  }
  fs::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = std::chrono::duration<double, std::milli>(painted).count() / n;
  state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / n;
  state.counters["read_over_paint"] =
      std::chrono::duration<double>(read).count() / std::chrono::duration<double>(painted).count();
}
BENCHMARK(BM_UiAtlasPaintedAndRead)->Unit(benchmark::kMillisecond);

// Rendering the opening sounds against reading them from the cache, alternately.
void BM_OpeningSoundsRenderedAndRead(benchmark::State& state) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  const fs::path dir = BenchFolder("sounds");
  content::SoundBank filler({dir, "espeak-ng"});
  for (const std::string& name : content::SoundBank::OpeningSounds()) filler.Load(content::SoundBank::kPrefix + name);
  using Clock = std::chrono::steady_clock;
  Clock::duration rendered{}, read{};
  for (auto _ : state) {
    for (const std::string& name : content::SoundBank::OpeningSounds()) {
      const auto t0 = Clock::now();
      content::SoundBank fresh({});
      benchmark::DoNotOptimize(fresh.Load(content::SoundBank::kPrefix + name));
      const auto t1 = Clock::now();
      content::SoundBank kept({dir, "espeak-ng"});
      benchmark::DoNotOptimize(kept.Load(content::SoundBank::kPrefix + name));
      const auto t2 = Clock::now();
      rendered += t1 - t0;
      read += t2 - t1;
      if (kept.clipsFromCache() != 1) state.SkipWithError("the sound was not read from its cache");
    }
  }
  fs::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  state.counters["render_ms"] = std::chrono::duration<double, std::milli>(rendered).count() / n;
  state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / n;
  state.counters["read_over_render"] =
      std::chrono::duration<double>(read).count() / std::chrono::duration<double>(rendered).count();
}
BENCHMARK(BM_OpeningSoundsRenderedAndRead)->Unit(benchmark::kMillisecond);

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
