#include "content/city/CityNav.h"

namespace content::city {

engine::NavInputGeometry CityNav::Geometry(const CityLayout& layout) {
  engine::NavInputGeometry g;
  g.boxes.reserve(layout.solids.size());
  for (const CitySolid& s : layout.solids)
    g.AddBox(s.box.center, s.box.rotation, s.box.half,
             s.walkable ? engine::NavInputGeometry::kWalkable : engine::NavInputGeometry::kObstacle);
  return g;
}

engine::NavMeshSettings CityNav::Settings() {
  engine::NavMeshSettings s;
  // Half-metre cells keep a 780 m x 620 m city to a few hundred tiles; the agent radius is one cell,
  // so corners still sit at the radius from walls.
  s.cellSize = 0.25f;
  s.cellHeight = 0.1f;
  s.tileSize = 128;
  return s;
}

std::filesystem::path CityNav::CacheFolder(const std::string& dataDir) {
  if (dataDir.empty()) return {};
  return std::filesystem::path(dataDir) / "navmesh";
}

std::filesystem::path CityNav::ShippedFile(const std::string& contentDir) {
  if (contentDir.empty()) return {};
  return std::filesystem::path(contentDir) / "navmesh" / "city.bin";
}

}  // namespace content::city
