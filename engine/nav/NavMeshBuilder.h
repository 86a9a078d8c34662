#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavTileSet.h"

namespace engine {

// Runs Recast over input geometry, one tile at a time on worker threads, into Detour tile blobs.
class NavMeshBuilder {
public:
  // False with `error` when the settings or the geometry cannot bake, or `cancel` was raised.
  // `progress` (may be empty) is called with 0..1 from the building threads, one call at a time.
  static bool Build(const NavInputGeometry& geometry, const NavMeshSettings& settings, NavTileSet& out,
                    std::string& error, const std::atomic<bool>* cancel = nullptr,
                    const std::function<void(float)>& progress = {});

  // Threads a bake of `tiles` tiles runs on: settings.bakeThreads, or MachineThreads() when that
  // is 0 (the calling thread is one of them); never more than there are tiles.
  static int ThreadCount(const NavMeshSettings& settings, long long tiles);
  // The processors this process may run on (at least 1).
  static int MachineThreads();
};

}  // namespace engine
