#pragma once
#include <memory>

#include "content/city/CityLayout.h"
#include "engine/core/Component.h"

namespace engine {
class NavMesh;
class Scene;
}  // namespace engine

namespace content::city {

// On the scene object "City": the layout the scene was built from, its baked navmesh and what the
// build cost. The dump, the teleport command and tests read the city through it.
class CityInfo : public engine::Component {
 public:
  struct BuildStats {
    double generateSeconds = 0.0;  // the layout from its seed
    double navSeconds = 0.0;       // bake or cache load, on the load's worker thread
    bool navFromCache = false;
    bool navFromShipped = false;  // the bake the build made, read in place
    double meshSeconds = 0.0;    // merging the static meshes
    double objectSeconds = 0.0;  // colliders, zones, routes, markers
    int colliders = 0;
    int meshChunks = 0;
    size_t triangles = 0;
  };

  ~CityInfo() override;

  std::shared_ptr<const CityLayout> layout;
  std::shared_ptr<engine::NavMesh> navMesh;
  BuildStats stats;

  // The city of the scene, or null when the scene is not a city.
  static CityInfo* Find(engine::Scene& scene);
};

}  // namespace content::city
