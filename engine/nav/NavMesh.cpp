/*
 * Bakes a navigation mesh, on the calling thread or on a worker, and answers path, nearest-point,
 * edge and ray queries from it through Detour. A bake tries the shipped file if one is given, then
 * the cache, then a fresh build, and ends in a Live holding the mesh, its query and scratch
 * buffers. An async bake leaves its Live in a shared Job until Adopt takes it over, which queries
 * trigger through Ready. Starting a bake drops the old mesh first, so queries fail until the new
 * one is in place. Queries share scratch, so they must not overlap.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourNode.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {

namespace {

struct MeshFree { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };
struct QueryFree { void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); } };

// Detour turns coordinates into tile indices with int casts; keep far-away input out of them.
constexpr float kMaxCoordinate = 1.0e7f;
constexpr int kMaxWallSegments = 64;
// Below this an edge point is too close to the query point to give a direction; use the wall.
constexpr float kDegenerateDistance = 1.0e-3f;

bool Usable(const glm::vec3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) < kMaxCoordinate &&
         std::fabs(p.y) < kMaxCoordinate && std::fabs(p.z) < kMaxCoordinate;
}

glm::vec3 ToVec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

// Keeps the nearest point over all polygons a box touches.
class NearestPointQuery : public dtPolyQuery {
public:
  NearestPointQuery(const dtNavMeshQuery& query, const float* point) : query_(query) { dtVcopy(point_, point); }

  // Detour may hand over polygons in several batches, so the best result lives in members and
  // carries across calls. On an exact tie the first polygon found stays, and best remains 0 if
  // nothing qualified.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], point_, closest, nullptr))) continue;
      const float d = dtVdistSqr(closest, point_);
      if (d < bestSq) {
        bestSq = d;
        best = refs[i];
        dtVcopy(bestPoint, closest);
      }
    }
  }

  float bestSq = FLT_MAX;
  dtPolyRef best = 0;
  float bestPoint[3] = {0.0f, 0.0f, 0.0f};

private:
  const dtNavMeshQuery& query_;
  float point_[3];
};

// Polygons one search has visited: open addressing over a table sized once for the search's node
// limit, emptied by a new stamp, so a search allocates nothing.
class VisitedPolys {
public:
  void Size(int maxNodes) {
    // The capacity is a power of two, which mask_ needs, and at least twice the node limit: 2048
    // nodes give 4096 slots. Clear must run before the first Insert or Contains, because fresh
    // slots carry stamp 0 and would read as occupied while stamp_ is 0 too.
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(std::max(maxNodes, 1)) * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    stamp_ = 0;
    count_ = 0;
  }
  void Clear() {
    count_ = 0;
    if (++stamp_ == 0) {  // wrapped: old stamps would read as current
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }
  // False when `ref` was there already (or the table is full, which the node limit rules out).
  bool Insert(dtPolyRef ref) {
    // A table at most half full guarantees that probing meets an unused slot, which is what ends
    // the loops here and in Contains.
    if (count_ * 2 >= slots_.size()) return false;
    for (size_t i = Home(ref);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.stamp != stamp_) {
        s = Slot{ref, stamp_};
        ++count_;
        return true;
      }
      if (s.ref == ref) return false;
    }
  }
  bool Contains(dtPolyRef ref) const {
    for (size_t i = Home(ref);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.stamp != stamp_) return false;
      if (s.ref == ref) return true;
    }
  }
  size_t size() const { return count_; }

private:
  struct Slot {
    dtPolyRef ref = 0;
    std::uint32_t stamp = 0;
  };
  size_t Home(dtPolyRef ref) const {
    return static_cast<size_t>((static_cast<std::uint64_t>(ref) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::uint32_t stamp_ = 0;
  size_t count_ = 0;
};

}  // namespace

// The baked mesh with its query object and the scratch its queries reuse.
struct NavMesh::Live {
  NavMeshSettings settings;
  std::unique_ptr<dtNavMesh, MeshFree> mesh;
  // The query points into the mesh; being declared after it, it is destroyed first.
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  dtQueryFilter filter;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  std::vector<dtPolyRef> polys;
  std::vector<float> straight;
  // Closest-edge search.
  std::vector<std::pair<float, dtPolyRef>> open;
  VisitedPolys closed;

  bool BoxTouches(const float* center, const float* extents) const {
    return center[0] + extents[0] >= boundsMin.x && center[0] - extents[0] <= boundsMax.x &&
           center[1] + extents[1] >= boundsMin.y && center[1] - extents[1] <= boundsMax.y &&
           center[2] + extents[2] >= boundsMin.z && center[2] - extents[2] <= boundsMax.z;
  }

  // Finds the polygon nearest to p within the configured query extents and writes the point on it
  // to onMesh. The bounds test turns away points far from the mesh without a search. After a false
  // return ref is 0 and onMesh must not be used.
  bool Snap(const glm::vec3& p, dtPolyRef& ref, float* onMesh) const {
    ref = 0;
    if (!Usable(p)) return false;
    const float* extents = &settings.queryExtents.x;
    if (!BoxTouches(&p.x, extents)) return false;
    if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, onMesh)) || ref == 0) return false;
    // Detour picks polygons by their rounded-out bounds, so its nearest point can lie a little
    // outside the box; hold it to the box.
    for (int i = 0; i < 3; ++i)
      if (std::fabs(onMesh[i] - (&p.x)[i]) > extents[i] + 1e-4f) {
        ref = 0;
        return false;
      }
    return true;
  }

  // Horizontal unit vector across a wall segment of `ref`, towards the inside of that polygon.
  glm::vec3 InwardNormal(dtPolyRef ref, const float* a, const float* b) const {
    // For a = (0, 0, 0) and b = (2, 0, 0) this normalises to (0, 0, 1). The sign is still
    // arbitrary: the centroid test below flips it to (0, 0, -1) if the polygon lies towards
    // negative z. A segment with no horizontal length yields a zero vector.
    glm::vec3 n(-(b[2] - a[2]), 0.0f, b[0] - a[0]);
    const float len = glm::length(n);
    if (len <= 0.0f) return glm::vec3(0.0f);
    n /= len;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0) return n;
    glm::vec3 centroid(0.0f);
    for (int i = 0; i < poly->vertCount; ++i) centroid += ToVec(&tile->verts[poly->verts[i] * 3]);
    centroid /= static_cast<float>(poly->vertCount);
    const glm::vec3 mid = (ToVec(a) + ToVec(b)) * 0.5f;
    if (glm::dot(n, centroid - mid) < 0.0f) n = -n;
    return n;
  }
};

// One async bake: what it reads, what it reports, what it leaves for the main thread.
struct NavMesh::Job {
  NavInputGeometry geometry;
  NavMeshSettings settings;
  NavBakeSources sources;
  std::function<void(float)> hook;
  // The atomics are what both threads may touch while the worker runs. result and info are plain
  // data: the worker writes them before setting done, and Adopt reads them only after seeing it.
  std::atomic<float> progress{0.0f};
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::unique_ptr<Live> result;
  NavBakeInfo info;
};

namespace {

// Builds a Live from tile data, loaded or freshly built, or returns null with the reason in why.
// The polygon count and the bounds are gathered from the tile headers as the tiles go in.
std::unique_ptr<NavMesh::Live> MakeLive(const NavTileSet& tiles, const NavMeshSettings& settings, int& polygons,
                                        std::string& why) {
  auto live = std::make_unique<NavMesh::Live>();
  live->settings = settings;
  live->mesh.reset(dtAllocNavMesh());
  live->query.reset(dtAllocNavMeshQuery());
  if (!live->mesh || !live->query) {
    why = "out of memory";
    return nullptr;
  }
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  dtVcopy(params.orig, tiles.origin);
  params.tileWidth = tiles.tileWidth;
  params.tileHeight = tiles.tileHeight;
  params.maxTiles = tiles.maxTiles;
  params.maxPolys = tiles.maxPolys;
  if (dtStatusFailed(live->mesh->init(&params))) {
    why = "Detour refused the mesh parameters";
    return nullptr;
  }
  polygons = 0;
  live->boundsMin = glm::vec3(FLT_MAX);
  live->boundsMax = glm::vec3(-FLT_MAX);
  for (const NavTileSet::Tile& tile : tiles.tiles) {
    const int size = static_cast<int>(tile.data.size());
    // The mesh takes over this buffer when addTile succeeds with DT_TILE_FREE_DATA and later frees
    // it with Detour's allocator, so it has to be a dtAlloc copy. If addTile fails, the buffer is
    // still ours to free.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) {
      why = "out of memory";
      return nullptr;
    }
    std::memcpy(data, tile.data.data(), tile.data.size());
    dtTileRef ref = 0;
    if (dtStatusFailed(live->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, &ref))) {
      dtFree(data);
      why = "Detour refused tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")";
      return nullptr;
    }
    const dtMeshHeader* header = live->mesh->getTileByRef(ref)->header;
    polygons += header->polyCount;
    live->boundsMin = glm::min(live->boundsMin, ToVec(header->bmin));
    live->boundsMax = glm::max(live->boundsMax, ToVec(header->bmax));
  }
  if (dtStatusFailed(live->query->init(live->mesh.get(), settings.maxSearchNodes))) {
    why = "Detour could not set up its query";
    return nullptr;
  }
  live->polys.resize(settings.maxPathPolygons);
  // Three floats per corner, with room for two corners beyond the polygon limit: 256 polygons give
  // 774 floats, or 258 corners.
  live->straight.resize((settings.maxPathPolygons + 2) * 3);
  live->closed.Size(settings.maxSearchNodes);
  live->open.reserve(256);
  return live;
}

// The whole bake, on whichever thread calls it.
std::unique_ptr<NavMesh::Live> RunBake(const NavInputGeometry& geometry, const NavMeshSettings& settings,
                                       const NavBakeSources& sources, const std::atomic<bool>* cancel,
                                       const std::function<void(float)>& progress, NavBakeInfo& info) {
  const auto start = std::chrono::steady_clock::now();
  info = NavBakeInfo{};
  // Returns below go through finish, so ok and seconds are set on failure too; progress reaches 1
  // only when there is a mesh.
  const auto finish = [&](std::unique_ptr<NavMesh::Live> live) {
    info.ok = live != nullptr;
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (live && progress) progress(1.0f);
    return live;
  };
  if (!settings.Validate(info.error)) return finish(nullptr);

  // The key ties a stored mesh to this geometry and these settings: a file must match it to be
  // loaded, and the cache path is derived from it.
  info.key = NavMeshCache::Key(geometry, settings);
  NavTileSet tiles;
  std::string why;
  if (!sources.shipped.empty()) {
    std::uint64_t shippedKey = 0;
    const NavMeshCache::LoadResult loaded = NavMeshCache::Load(sources.shipped, info.key, tiles, why, &shippedKey);
    if (loaded == NavMeshCache::LoadResult::Loaded) {
      auto live = MakeLive(tiles, settings, info.polygons, why);
      if (live) {
        info.fromShipped = true;
        info.tiles = static_cast<int>(tiles.tiles.size());
        return finish(std::move(live));
      }
      Log::Warning("navigation mesh " + sources.shipped.string() + " cannot be used (" + why +
                   "); baking this level's instead");
    } else if (loaded == NavMeshCache::LoadResult::Missing) {
      Log::Info("no navigation mesh shipped at " + sources.shipped.string() + "; baking this level's");
    } else if (loaded == NavMeshCache::LoadResult::OtherKey) {
      info.shippedStale = true;
      char keys[80];
      std::snprintf(keys, sizeof(keys), "key %016llx, this level's %016llx",
                    static_cast<unsigned long long>(shippedKey), static_cast<unsigned long long>(info.key));
      Log::Warning("navigation mesh " + sources.shipped.string() + " was made for other geometry or settings (" +
                   keys + "); baking this level's instead");
    } else if (loaded != NavMeshCache::LoadResult::Missing) {
      Log::Warning("navigation mesh " + sources.shipped.string() + " " + why + "; baking this level's instead");
    }
  }
  const std::filesystem::path& cacheFolder = sources.cacheFolder;
  if (!cacheFolder.empty()) {
    info.cacheFile = NavMeshCache::FilePath(cacheFolder, info.key);
    const NavMeshCache::LoadResult loaded = NavMeshCache::Load(info.cacheFile, info.key, tiles, why);
    if (loaded == NavMeshCache::LoadResult::Loaded) {
      auto live = MakeLive(tiles, settings, info.polygons, why);
      if (live) {
        info.fromCache = true;
        info.tiles = static_cast<int>(tiles.tiles.size());
        return finish(std::move(live));
      }
    }
    // Also reached when the file loaded but MakeLive turned it down; the build below then saves to
    // the same path.
    if (loaded != NavMeshCache::LoadResult::Missing) {
      info.cacheDamaged = true;
      Log::Warning("navigation mesh cache " + info.cacheFile.string() + " " + why + "; rebuilding it");
    }
  }

  // The last tenth is for assembling and saving.
  const auto tileProgress = [&](float p) {
    if (progress) progress(p * 0.9f);
  };
  if (!NavMeshBuilder::Build(geometry, settings, tiles, info.error, cancel, tileProgress)) {
    // Build returns false both for an error and for a stop request, and the flag tells them apart.
    // A synchronous bake passes no flag, so it cannot be cancelled.
    info.cancelled = cancel && cancel->load();
    return finish(nullptr);
  }
  auto live = MakeLive(tiles, settings, info.polygons, why);
  if (!live) {
    info.error = why;
    return finish(nullptr);
  }
  info.tiles = static_cast<int>(tiles.tiles.size());
  info.threads = NavMeshBuilder::ThreadCount(settings, tiles.maxTiles);
  // A failed save costs only a warning, because the mesh in memory is complete and ok stays true.
  if (!cacheFolder.empty() && !NavMeshCache::Save(info.cacheFile, info.key, tiles, why))
    Log::Warning("navigation mesh cache not saved: " + why);
  return finish(std::move(live));
}

}  // namespace

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { StopJob(); }

// Asks the worker to stop, waits for it, and discards its result even if the bake had finished.
// The join can block until the worker notices the flag, but it cannot be skipped: destroying or
// reassigning a joinable std::thread calls std::terminate.
void NavMesh::StopJob() {
  if (job_) job_->cancel.store(true);
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

bool NavMesh::Bake(const NavInputGeometry& geometry, const NavMeshSettings& settings,
                   const std::filesystem::path& cacheFolder) {
  return Bake(geometry, settings, NavBakeSources{{}, cacheFolder});
}

bool NavMesh::Bake(const NavInputGeometry& geometry, const NavMeshSettings& settings, const NavBakeSources& sources) {
  StopJob();
  live_.reset();
  live_ = RunBake(geometry, settings, sources, nullptr, {}, info_);
  return live_ != nullptr;
}

// Geometry and folder arrive by value and move into the job, so the caller may change its own
// copies at once. workerProgress runs on the worker thread, not the caller's. No shipped path is
// set, so only the cache is tried before building.
void NavMesh::BakeAsync(NavInputGeometry geometry, const NavMeshSettings& settings, std::filesystem::path cacheFolder,
                        std::function<void(float)> workerProgress) {
  StopJob();
  live_.reset();
  info_ = NavBakeInfo{};
  auto job = std::make_shared<Job>();
  job->geometry = std::move(geometry);
  job->settings = settings;
  job->sources.cacheFolder = std::move(cacheFolder);
  job->hook = std::move(workerProgress);
  job_ = job;
  worker_ = std::thread([job]() {
    const auto report = [&job](float p) {
      job->progress.store(p);
      if (job->hook) job->hook(p);
    };
    job->result = RunBake(job->geometry, job->settings, job->sources, &job->cancel, report, job->info);
    // Has to stay the last step: the release store publishes result and info to whoever reads done
    // with acquire.
    job->done.store(true, std::memory_order_release);
  });
}

void NavMesh::Adopt() {
  // Returns at once while the worker is still baking, so queries can call this without blocking.
  // Once done is set, the join waits only for the thread to exit. A failed bake is adopted too:
  // live_ becomes null and info_ carries the outcome.
  if (!job_ || !job_->done.load(std::memory_order_acquire)) return;
  if (worker_.joinable()) worker_.join();
  info_ = std::move(job_->info);
  live_ = std::move(job_->result);
  job_.reset();
}

NavMesh::Live* NavMesh::Ready() {
  Adopt();
  return live_.get();
}

bool NavMesh::IsReady() { return Ready() != nullptr; }

bool NavMesh::IsBaking() const { return job_ && !job_->done.load(std::memory_order_acquire); }

float NavMesh::Progress() const {
  // A finished job reports 1 even if it failed; once that job is adopted the value drops to 0,
  // because there is no live mesh.
  if (job_) return job_->done.load(std::memory_order_acquire) ? 1.0f : job_->progress.load();
  return live_ ? 1.0f : 0.0f;
}

bool NavMesh::Wait() {
  // Joining first means done is already set when Adopt looks, so the result is taken within this
  // call. With no bake pending, Wait just tells whether a mesh is present.
  if (worker_.joinable()) worker_.join();
  Adopt();
  return live_ != nullptr;
}

void NavMesh::Clear() {
  StopJob();
  live_.reset();
  info_ = NavBakeInfo{};
}

const NavBakeInfo& NavMesh::LastBake() {
  Adopt();
  return info_;
}

// The pointer belongs to live_, so the next bake or Clear leaves it dangling.
const dtNavMesh* NavMesh::DetourMesh() {
  Live* m = Ready();
  return m ? m->mesh.get() : nullptr;
}

const NavMeshSettings& NavMesh::Settings() {
  Live* m = Ready();
  return m ? m->settings : defaults_;
}

// Works in three stages: snap both ends to polygons, find a corridor of polygons between them,
// then pull it tight into corners. Status and corners are reset first, so a false return leaves
// the path Invalid and empty.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path) {
  path.status = NavPathStatus::Invalid;
  path.corners.clear();
  Live* m = Ready();
  if (!m) return false;
  dtPolyRef startRef, endRef;
  float start[3], end[3];
  if (!m->Snap(from, startRef, start) || !m->Snap(to, endRef, end)) return false;

  int count = 0;
  const int maxPolys = static_cast<int>(m->polys.size());
  if (dtStatusFailed(m->query->findPath(startRef, endRef, start, end, &m->filter, m->polys.data(), &count, maxPolys)) ||
      count == 0)
    return false;
  // Out of reach, out of search nodes or out of corridor room: the corridor stops short.
  const bool partial = m->polys[count - 1] != endRef;
  if (partial) {
    // Detour stops in the polygon it entered nearest the target, which need not be the polygon
    // that gets nearest; look over all the search reached and walk to the best of them.
    dtPolyRef bestRef = m->polys[count - 1];
    float best[3];
    m->query->closestPointOnPoly(bestRef, end, best, nullptr);
    float bestSq = dtVdistSqr(best, end);
    // These nodes belong to the findPath just run and another search overwrites them, so the scan
    // must finish before the second findPath below. Detour numbers nodes from 1.
    const dtNodePool* pool = m->query->getNodePool();
    for (int i = 1; pool && i <= pool->getNodeCount(); ++i) {
      const dtNode* node = pool->getNodeAtIdx(i);
      if (!node || !node->id || node->id == bestRef) continue;
      float p[3];
      if (dtStatusFailed(m->query->closestPointOnPoly(node->id, end, p, nullptr))) continue;
      const float dSq = dtVdistSqr(p, end);
      if (dSq < bestSq - 1e-6f) {
        bestSq = dSq;
        bestRef = node->id;
        dtVcopy(best, p);
      }
    }
    if (bestRef != m->polys[count - 1] &&
        (dtStatusFailed(m->query->findPath(startRef, bestRef, start, best, &m->filter, m->polys.data(), &count,
                                           maxPolys)) ||
         count == 0))
      return false;
    // The original end lies outside the corridor, so the corners are led to the best reachable
    // point found instead.
    dtVcopy(end, best);
  }

  int corners = 0;
  const int maxCorners = static_cast<int>(m->straight.size() / 3);
  if (dtStatusFailed(m->query->findStraightPath(start, end, m->polys.data(), count, m->straight.data(), nullptr,
                                                nullptr, &corners, maxCorners)) ||
      corners == 0)
    return false;
  path.corners.resize(corners);
  for (int i = 0; i < corners; ++i) path.corners[i] = ToVec(&m->straight[i * 3]);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) {
  hit = NavMeshHit{};
  Live* m = Ready();
  if (!m || !Usable(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
  // Clip the search box to the mesh so a huge radius does not walk empty tile slots.
  const glm::vec3 lo = glm::max(point - glm::vec3(maxDistance), m->boundsMin);
  // For maxDistance 10 at x = 0 over a mesh spanning x from 2 to 50, lo is 2 and hi is 10, which
  // gives centre 6 and extent 4. The small margin added below keeps the box from having zero
  // thickness on a flat mesh.
  const glm::vec3 hi = glm::min(point + glm::vec3(maxDistance), m->boundsMax);
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
  const glm::vec3 center = (lo + hi) * 0.5f;
  const glm::vec3 extents = (hi - lo) * 0.5f + glm::vec3(1e-3f);

  NearestPointQuery nearest(*m->query, &point.x);
  m->query->queryPolygons(&center.x, &extents.x, &m->filter, &nearest);
  if (!nearest.best) return false;
  const float distance = std::sqrt(nearest.bestSq);
  // The box reaches further at its corners than maxDistance: with a limit of 3, a point 3 away on
  // both x and z is 4.24 away and is refused.
  if (distance > maxDistance) return false;
  hit.position = ToVec(nearest.bestPoint);
  hit.distance = distance;
  hit.hit = true;
  return true;
}

bool NavMesh::FindClosestEdge(const glm::vec3& point, NavMeshHit& hit) {
  hit = NavMeshHit{};
  Live* m = Ready();
  if (!m) return false;
  dtPolyRef startRef;
  float center[3];
  if (!m->Snap(point, startRef, center)) return false;

  // Dijkstra over polygons by the horizontal distance to the portal they are entered through;
  // it stops once no unvisited polygon can hold a nearer wall.
  constexpr float kTieSq = kDegenerateDistance * kDegenerateDistance;
  // Standard heaps keep the largest element on top, so this reversed comparison makes pop_heap
  // yield the smallest distance.
  const auto later = [](const std::pair<float, dtPolyRef>& a, const std::pair<float, dtPolyRef>& b) {
    return a.first > b.first;
  };
  m->open.clear();
  m->closed.Clear();
  m->open.emplace_back(0.0f, startRef);
  float bestSq = FLT_MAX;
  float closest[3] = {0.0f, 0.0f, 0.0f};
  glm::vec3 normalSum(0.0f);  // walls meeting at the nearest point, for the degenerate case
  float segments[kMaxWallSegments * 6];
  dtPolyRef neighbours[kMaxWallSegments];

  while (!m->open.empty() && static_cast<int>(m->closed.size()) < m->settings.maxSearchNodes) {
    std::pop_heap(m->open.begin(), m->open.end(), later);
    const auto [cost, ref] = m->open.back();
    m->open.pop_back();
    // Entries come out nearest first, so once one lies past the best wall the rest do too. The
    // tolerance still admits polygons whose walls tie with it.
    if (cost > bestSq + kTieSq) break;
    // A polygon can be queued through several portals; its nearest entry comes out first and later
    // ones are dropped here.
    if (!m->closed.Insert(ref)) continue;

    int count = 0;
    m->query->getPolyWallSegments(ref, &m->filter, segments, neighbours, &count, kMaxWallSegments);
    for (int i = 0; i < count; ++i) {
      const float* a = &segments[i * 6];
      const float* b = &segments[i * 6 + 3];
      float t = 0.0f;
      // Measured on the horizontal plane, so the reported distance leaves out any height
      // difference. A neighbour of 0 marks a wall; otherwise the segment is a portal into that
      // polygon.
      const float dSq = dtDistancePtSegSqr2D(center, a, b, t);
      if (neighbours[i] != 0) {
        if (dSq <= bestSq + kTieSq && !m->closed.Contains(neighbours[i])) {
          m->open.emplace_back(dSq, neighbours[i]);
          std::push_heap(m->open.begin(), m->open.end(), later);
        }
        continue;
      }
      if (dSq + kTieSq < bestSq) {
        // A clearly nearer wall: forget the ones tied with the old best.
        normalSum = glm::vec3(0.0f);
      }
      // This tie test needs the old bestSq, so it must run before the update below. In a corner
      // whose walls face (1, 0, 0) and (0, 0, 1), the sum later normalises to (0.707, 0, 0.707).
      if (dSq <= bestSq + kTieSq) normalSum += m->InwardNormal(ref, a, b);
      if (dSq < bestSq) {
        bestSq = dSq;
        dtVlerp(closest, a, b, t);
      }
    }
  }
  if (bestSq == FLT_MAX) return false;

  hit.position = ToVec(closest);
  hit.distance = std::sqrt(bestSq);
  // The normal points from the wall to the query point. When the two nearly coincide that
  // direction is unreliable, so the summed wall normals are used instead; walls that cancel each
  // other out give zero.
  glm::vec3 away(center[0] - closest[0], 0.0f, center[2] - closest[2]);
  const float len = glm::length(away);
  if (len > kDegenerateDistance) {
    hit.normal = away / len;
  } else {
    const float sumLen = glm::length(normalSum);
    hit.normal = sumLen > 1e-6f ? normalSum / sumLen : glm::vec3(0.0f);
  }
  hit.hit = true;
  return true;
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) {
  hit = NavMeshHit{};
  Live* m = Ready();
  dtPolyRef startRef = 0;
  float start[3];
  // With no place on the mesh to start from, or an unusable target, the ray counts as blocked at
  // from, so false is kept for a ray that really ran clear.
  if (!m || !Usable(to) || !m->Snap(from, startRef, start)) {
    hit.position = from;
    hit.hit = true;
    return true;
  }
  // Only x and z steer the ray across the mesh, so the target's height plays no part beyond the
  // Usable check.
  const float end[3] = {to.x, start[1], to.z};
  dtRaycastHit ray;
  std::memset(&ray, 0, sizeof(ray));
  ray.path = m->polys.data();
  ray.maxPath = static_cast<int>(m->polys.size());
  if (dtStatusFailed(m->query->raycast(startRef, start, end, &m->filter, 0, &ray))) {
    hit.position = ToVec(start);
    hit.hit = true;
    return true;
  }
  // Detour sets t to FLT_MAX when no wall is met, so a value up to 1 is a stop along the way: t =
  // 0.25 on a ray 8 long stops 2 from the start.
  const bool blocked = ray.t <= 1.0f;
  const float t = blocked ? ray.t : 1.0f;
  float pos[3];
  dtVlerp(pos, start, end, t);
  // The interpolated point still has the start's height; the last polygon crossed supplies the
  // ground height there. If that lookup fails, the start's height stays.
  if (ray.pathCount > 0) {
    float h = 0.0f;
    if (dtStatusSucceed(m->query->getPolyHeight(ray.path[ray.pathCount - 1], pos, &h))) pos[1] = h;
  }
  hit.position = ToVec(pos);
  hit.distance = std::sqrt(dtVdist2DSqr(start, pos));
  if (!blocked) return false;
  glm::vec3 n(ray.hitNormal[0], 0.0f, ray.hitNormal[2]);
  const glm::vec3 dir(end[0] - start[0], 0.0f, end[2] - start[2]);
  // Turned where needed so that the normal faces back against the ray.
  if (glm::dot(n, dir) > 0.0f) n = -n;
  const float len = glm::length(n);
  hit.normal = len > 0.0f ? n / len : glm::vec3(0.0f);
  hit.hit = true;
  return true;
}

std::vector<NavDebugEdge> NavMesh::DebugEdges() {
  std::vector<NavDebugEdge> edges;
  Live* m = Ready();
  if (!m) return edges;
  const dtNavMesh& mesh = *m->mesh;
  for (int ti = 0; ti < mesh.getMaxTiles(); ++ti) {
    const dtMeshTile* tile = mesh.getTile(ti);
    if (!tile || !tile->header) continue;
    for (int pi = 0; pi < tile->header->polyCount; ++pi) {
      const dtPoly& poly = tile->polys[pi];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // Within a tile, neis holds the neighbour's index plus 1, and 0 means a wall. When
        // polygons 2 and 5 share an edge, polygon 2 reads 6 and draws it, while polygon 5 reads 3
        // and skips it because 2 < 5.
        const unsigned short nei = poly.neis[j];
        bool boundary = nei == 0;
        if (nei & DT_EXT_LINK) {
          // A tile-border edge: a wall unless a link crosses it; shared ones are drawn from the
          // -x / -z tile only.
          bool linked = false;
          for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            if (tile->links[k].edge == j) linked = true;
          boundary = !linked;
          // The low byte is the tile side the edge faces: 0 to 3 draw the edge here, and higher
          // values leave it to the tile across the border.
          if (linked && (nei & 0xff) > 3) continue;
        } else if (!boundary && static_cast<int>(nei) - 1 < pi) {
          continue;  // drawn from the other polygon
        }
        NavDebugEdge e;
        e.a = ToVec(&tile->verts[poly.verts[j] * 3]);
        e.b = ToVec(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
        e.boundary = boundary;
        edges.push_back(e);
      }
    }
  }
  return edges;
}

}  // namespace engine
