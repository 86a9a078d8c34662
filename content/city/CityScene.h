#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Console.h"

namespace engine {
class Engine;
class NavMesh;
class Scene;
}  // namespace engine

namespace content::city {

// The play scene "Game": the city made from the run's seed, with its colliders, meshes, water,
// trigger zones, routes, placement markers, light and the game facade. The navmesh bakes (or comes
// from the cache under the data folder) on the load's worker thread before the objects are built.
class CityScene {
 public:
  static constexpr const char* kName = "Game";

  // What a load prepares before the build takes over on the main thread.
  struct Load {
    std::shared_ptr<const CityLayout> layout;
    std::shared_ptr<engine::NavMesh> navMesh;
    double generateSeconds = 0.0;
    double navSeconds = 0.0;
  };

  // The scene "Game", the dump section "world" and the console command "teleport".
  static void Register(engine::Engine& e);

  // The layout from the seed, and an empty navmesh for BakeNavMesh to fill.
  static std::shared_ptr<Load> Prepare(uint32_t seed);
  // Bakes the layout's navmesh, or loads it from the cache under the data folder; touches no scene,
  // so it runs as the load's worker job.
  static void BakeNavMesh(Load& load, const std::string& dataDir, const std::string& contentDir);
  // Builds every object of the city into the scene (main thread).
  static void Build(engine::Scene& scene, const Load& load);

  // teleport <x y z [yaw [pitch]] | landmark>: the player's character when there is one, else the
  // main camera (at eye height over the point).
  static engine::Console::Result Teleport(const std::vector<std::string>& args);
  // The "world" dump section; null outside a city.
  static nlohmann::json DumpWorld();
};

}  // namespace content::city
