#pragma once
#include <filesystem>
#include <string>

#include "content/city/CityLayout.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshSettings.h"

namespace content::city {

// What the city's navmesh is baked from: the tops of streets, sidewalks, plazas, the park and the
// bridges are walkable; buildings, walls, roofs, ramps, trunks and posts are solid. The river is
// left out (its bed is solid), so nobody is routed through the water.
class CityNav {
 public:
  static engine::NavInputGeometry Geometry(const CityLayout& layout);
  static engine::NavMeshSettings Settings();
  // Where bakes are kept under the data folder; empty (no cache) for an empty data folder.
  static std::filesystem::path CacheFolder(const std::string& dataDir);
  // The bake the build makes of the city the game starts in, under the folder of generated
  // content; empty for an empty folder.
  static std::filesystem::path ShippedFile(const std::string& contentDir);

};

}  // namespace content::city
