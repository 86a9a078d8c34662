#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBakeInfo.h"
#include "engine/nav/NavBakeSources.h"
#include "engine/nav/NavDebugEdge.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavPath.h"

class dtNavMesh;

namespace engine {

// A baked navigation mesh and the queries walkers ask of it.
//
// Threads: everything here is called from the main thread. BakeAsync hands the work to a worker
// thread; the finished mesh is taken over by the main thread at its next call (IsReady, Wait or
// any query), so a query never races the bake. While a bake runs every query fails.
// No query crashes on points off the mesh, non-finite points or an unbaked mesh: it fails.
class NavMesh {
public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Bakes on the calling thread, or loads the bake from `cacheFolder` when one with the same
  // geometry and settings is there (empty folder: no cache). A damaged cache file is rebuilt
  // with one log line. Stops a running async bake first. False when nothing walkable came out;
  // LastBake().error says why.
  bool Bake(const NavInputGeometry& geometry, const NavMeshSettings& settings = {},
            const std::filesystem::path& cacheFolder = {});
  // The same, reading `sources.shipped` first: a sound file made for this geometry and these
  // settings is loaded as it is; one made for others is left alone with one warning, and the mesh
  // is taken from the cache folder or baked.
  bool Bake(const NavInputGeometry& geometry, const NavMeshSettings& settings, const NavBakeSources& sources);

  // Same on a worker thread. The current mesh is dropped at once. `workerProgress`, if given,
  // is called on a worker thread with 0..1 as tiles finish (load screens poll Progress()
  // instead; this is for tools that must hold a bake at a known point).
  void BakeAsync(NavInputGeometry geometry, const NavMeshSettings& settings = {},
                 std::filesystem::path cacheFolder = {}, std::function<void(float)> workerProgress = {});

  bool IsReady();            // a mesh is there to query
  bool IsBaking() const;     // an async bake has not finished yet
  float Progress() const;    // 0..1 of the running bake; 1 once one has finished
  bool Wait();               // blocks until the async bake ends; then IsReady()
  void Clear();              // stops any bake and drops the mesh
  const NavBakeInfo& LastBake();

  // Path between two points. Both are first snapped onto the mesh within settings.queryExtents
  // (a small box: a point farther off the mesh gives Invalid, and the caller samples instead).
  // True for Complete and Partial paths.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavPath& path);

  // Nearest point of the mesh within `maxDistance` (straight-line) of `point`.
  bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit);

  // Nearest boundary edge of the mesh from `point` (snapped as in CalculatePath), measured
  // horizontally over the walkable area; the normal points from the edge into the walkable side.
  bool FindClosestEdge(const glm::vec3& point, NavMeshHit& hit);

  // Walks a straight line over the mesh from `from` towards `to`. True when an edge stops it
  // first: `hit` is the stopping point with the edge's normal facing back along the ray. False
  // when it gets through: hit.position is `to` on the mesh and hit.hit is false. A start off the
  // mesh is stopped at once (true, distance 0).
  bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit);

  // Every polygon edge once, for the debug overlay. Empty while not ready.
  std::vector<NavDebugEdge> DebugEdges();

  // The live Detour mesh (null while not ready), for tools and for benchmarks against Detour.
  const dtNavMesh* DetourMesh();
  // Settings of the live mesh (defaults while not ready).
  const NavMeshSettings& Settings();

  struct Live;
  struct Job;

private:
  Live* Ready();
  void Adopt();
  void StopJob();

  std::unique_ptr<Live> live_;
  std::shared_ptr<Job> job_;
  std::thread worker_;
  NavBakeInfo info_;
  NavMeshSettings defaults_;
};

}  // namespace engine
