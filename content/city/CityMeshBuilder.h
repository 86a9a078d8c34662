#pragma once
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/render/Mesh.h"

namespace content::city {

// Turns the layout's solids and decorations into a few large static meshes: one per look (lit,
// glowing, water) per square of the map, coloured per vertex, so a street view costs a handful of
// draw calls and the squares behind the camera are culled.
class CityMeshBuilder {
 public:
  enum class Look { Lit, Glow, Water };
  struct Chunk {
    std::string name;
    Look look = Look::Lit;
    engine::MeshPtr mesh;
  };
  static constexpr float kChunkSize = 128.0f;

  static std::vector<Chunk> Build(const CityLayout& layout);
  static Look LookOf(CityMaterial m);
  // A low cone, base radius 0.5 at y = -0.5 and its tip at y = 0.5, with flat faces.
  static engine::MeshPtr Cone(int segments = 8);
};

}  // namespace content::city
