#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavTileSet.h"

namespace engine {

// Runs Recast over input geometry, one tile at a time on a few threads, into Detour tile blobs.
class NavMeshBuilder {
public:
  // False with `error` when the settings or the geometry cannot bake, or `cancel` was raised.
  // `progress` (may be empty) is called with 0..1 from the building threads, one call at a time.
  static bool Build(const NavInputGeometry& geometry, const NavMeshSettings& settings, NavTileSet& out,
                    std::string& error, const std::atomic<bool>* cancel = nullptr,
                    const std::function<void(float)>& progress = {});
};

}  // namespace engine
