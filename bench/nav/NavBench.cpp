// Navigation mesh: bake time of a city block grid with and without the disk cache, and path
// queries through NavMesh against Detour's own findPath + findStraightPath on the same mesh.

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMesh.h"

namespace {

using engine::NavInputGeometry;
using engine::NavMesh;
using engine::NavMeshSettings;

constexpr float kCitySize = 600.0f;
constexpr int kBlocks = 20;  // 20 x 20 = 400 buildings
// 600 / 20 gives 30 m per block. Building i spans 30i + 5 to 30i + 25 on each axis, so streets are
// centred on multiples of 30.
constexpr float kPitch = kCitySize / kBlocks;
constexpr float kStreetHalfWidth = 5.0f;
constexpr int kQueries = 10000;

// 600 m x 600 m of ground, 400 buildings of 20 m x 20 m and 6..60 m height, 10 m streets.
NavInputGeometry City() {
  NavInputGeometry g;
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  // Boxes are given as centre and half extents: centred at -0.1 with half height 0.1, the ground's
  // top face lies at y = 0, where the buildings stand and the queries start.
  g.AddBox({kCitySize * 0.5f, -0.1f, kCitySize * 0.5f}, none, {kCitySize * 0.5f, 0.1f, kCitySize * 0.5f});
  // The fixed seed gives the same heights on each call, so the cached and uncached bakes work on
  // equal geometry.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> height(6.0f, 60.0f);
  for (int i = 0; i < kBlocks; ++i) {
    for (int j = 0; j < kBlocks; ++j) {
      const float h = height(rng);
      const float half = kPitch * 0.5f - kStreetHalfWidth;
      g.AddBox({(i + 0.5f) * kPitch, h * 0.5f, (j + 0.5f) * kPitch}, none, {half, h * 0.5f, half},
               NavInputGeometry::kObstacle);
    }
  }
  return g;
}

struct Query {
  glm::vec3 from, to;
};

// Random points on the inner streets, well inside the walkable band.
std::vector<Query> StreetQueries(int count) {
  std::mt19937 rng(11);
  // Streets 1 to 19 leave out the lines at 0 and 600, which run along the edge of the ground.
  std::uniform_int_distribution<int> street(1, kBlocks - 1);
  // Staying within 3.5 m of the centre line leaves at least 1.5 m to the walls, which start 5 m
  // out. Street 2 gives 56.5 to 63.5 between walls at 55 and 65.
  std::uniform_real_distribution<float> across(-3.5f, 3.5f), along(5.0f, kCitySize - 5.0f);
  std::bernoulli_distribution northSouth(0.5);
  const auto point = [&]() {
    const float a = street(rng) * kPitch + across(rng), b = along(rng);
    return northSouth(rng) ? glm::vec3(a, 0.0f, b) : glm::vec3(b, 0.0f, a);
  };
  std::vector<Query> queries(count);
  for (Query& q : queries) q = {point(), point()};
  return queries;
}

// One city baked once for all query benchmarks.
struct PathFixture {
  // Declared before `raw` so that it is destroyed after it: the query object keeps a pointer to
  // this mesh's Detour data.
  NavMesh mesh;
  std::vector<Query> queries = StreetQueries(kQueries);
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> raw{dtAllocNavMeshQuery(), dtFreeNavMeshQuery};
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys;
  std::vector<float> straight;

  PathFixture() {
    mesh.Bake(City());
    const NavMeshSettings& s = mesh.Settings();
    raw->init(mesh.DetourMesh(), s.maxSearchNodes);
    // Buffers are sized once from the mesh's own settings, so RawPath allocates nothing itself. A
    // corner takes three floats: a limit of 256 polygons would give 258 corners, 774 floats.
    polys.resize(s.maxPathPolygons);
    straight.resize((s.maxPathPolygons + 2) * 3);
  }

  static PathFixture& Get() {
    // Built on the first call and then shared. Callers fetch it before their timed loop, which
    // keeps the bake out of the measured time.
    static PathFixture fixture;
    return fixture;
  }

  // What a caller of Detour alone writes: snap both ends, corridor, corners.
  int RawPath(const Query& q) {
    // Detour takes float[3], so the address of x stands for the whole vector; this relies on glm
    // storing x, y, z one after another.
    const float* ext = &mesh.Settings().queryExtents.x;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    raw->findNearestPoly(&q.from.x, ext, &filter, &startRef, start);
    raw->findNearestPoly(&q.to.x, ext, &filter, &endRef, end);
    // A reference of 0 means no polygon lay within the search extents of that end; the query then
    // counts as zero corners.
    if (!startRef || !endRef) return 0;
    int count = 0, corners = 0;
    raw->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, static_cast<int>(polys.size()));
    if (count == 0) return 0;
    // If the goal can't be reached, the corridor ends at the polygon closest to it, and the
    // corners stop there too.
    raw->findStraightPath(start, end, polys.data(), count, straight.data(), nullptr, nullptr, &corners,
                          static_cast<int>(straight.size() / 3));
    return corners;
  }
};

void BM_BakeCity(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const NavInputGeometry city = City();
  NavMeshSettings settings;
  settings.bakeThreads = static_cast<int>(state.range(1));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("citybreak-nav-bench-" + std::to_string(::getpid()));
  // Fills the folder before timing starts, so that each timed bake can load from it.
  if (cached) {
    NavMesh warm;
    warm.Bake(city, settings, folder);
  }
  int polygons = 0, threads = 0;
  for (auto _ : state) {
    NavMesh mesh;
    // The mesh is created and destroyed inside the loop, so no iteration starts from an already
    // baked one.
    if (!mesh.Bake(city, settings, cached ? folder : std::filesystem::path())) {
      state.SkipWithError(mesh.LastBake().error.c_str());
      break;
    }
    // Stops a run whose label would be wrong, such as a full bake reported as cached. Leaving by
    // `break` still reaches the folder removal below.
    if (mesh.LastBake().fromCache != cached) {
      state.SkipWithError("cache was not used as expected");
      break;
    }
    polygons = mesh.LastBake().polygons;
    threads = mesh.LastBake().threads;
  }
  state.counters["polygons"] = polygons;
  state.counters["threads_used"] = threads;
  std::error_code ec;
  // With the error code overload, a failed removal doesn't throw; a folder that was never created
  // isn't an error.
  std::filesystem::remove_all(folder, ec);
}
// threads:0 is the default, every core of the machine; threads:2 is the smallest phone.
BENCHMARK(BM_BakeCity)
    ->ArgNames({"cached", "threads"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PathNavMesh(benchmark::State& state) {
  PathFixture& f = PathFixture::Get();
  engine::NavPath path;
  int partial = 0;
  for (auto _ : state) {
    // Reset for each batch, so the counter reports partial paths among the 10,000 queries and not
    // a sum that grows with the iterations.
    partial = 0;
    for (const Query& q : f.queries) {
      f.mesh.CalculatePath(q.from, q.to, path);
      partial += path.status == engine::NavPathStatus::Partial;
      benchmark::DoNotOptimize(path.corners.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  state.counters["partial"] = partial;
}
BENCHMARK(BM_PathNavMesh)->Unit(benchmark::kMillisecond);

void BM_PathDetourRaw(benchmark::State& state) {
  PathFixture& f = PathFixture::Get();
  for (auto _ : state)
    for (const Query& q : f.queries) benchmark::DoNotOptimize(f.RawPath(q));
  // One iteration is a whole batch: 20 ms would mean 2 us per query, or 500,000 items per second.
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PathDetourRaw)->Unit(benchmark::kMillisecond);

// Both in one run, alternating batches so drift in machine load hits both alike; `ratio` is
// NavMesh queries per second over Detour's (goal: at least 0.9).
void BM_PathRatio(benchmark::State& state) {
  PathFixture& f = PathFixture::Get();
  engine::NavPath path;
  using Clock = std::chrono::steady_clock;
  // Summed separately because the benchmark's own time covers both halves of an iteration.
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const Query& q : f.queries) {
      f.mesh.CalculatePath(q.from, q.to, path);
      benchmark::DoNotOptimize(path.corners.data());
    }
    const auto t1 = Clock::now();
    for (const Query& q : f.queries) benchmark::DoNotOptimize(f.RawPath(q));
    const auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  // Both sides answer the same number of queries, so `ratio` comes down to Detour's time over
  // NavMesh's: 45 ms against 50 ms gives 0.9.
  const double n = static_cast<double>(state.iterations()) * kQueries;
  const double oursQps = n / std::chrono::duration<double>(ours).count();
  const double theirsQps = n / std::chrono::duration<double>(theirs).count();
  state.counters["navmesh_qps"] = oursQps;
  state.counters["detour_qps"] = theirsQps;
  state.counters["ratio"] = oursQps / theirsQps;
}
BENCHMARK(BM_PathRatio)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
