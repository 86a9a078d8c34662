#pragma once
#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Random.h"

namespace content::city {

// Builds a CityLayout from a seed. The street grid, the river and the landmarks stand where they
// always stand; the seed decides the buildings, their heights and colours, roof ramps, trees,
// spawn counts and the places of a few pickups.
class CityGenerator {
 public:
  explicit CityGenerator(uint32_t seed);
  CityLayout Run();

  // Around the player's start and every landmark the console teleports to, no lamp post or tree
  // stands within this many metres, so the follow camera has its default distance free.
  static constexpr float kClearRadius = 6.0f;

  // How a district builds: parcel sizes, heights, insets, palette.
  struct Style {
    float minParcel, maxParcel;
    float alleyChance;
    float minHeight, maxHeight;
    float frontInsetMin, frontInsetMax;
    float rampChance;
    std::vector<glm::vec3> palette;
    glm::vec3 window;
    glm::vec3 roof;
    CityMaterial yard;
    bool streetTrees;
  };

 private:
  struct Rect {
    glm::vec2 min, max;
    uint8_t lotEdges;  // bits: 1 -x, 2 +x, 4 -z, 8 +z lie on the lot's boundary
  };

  // Geometry helpers.
  CitySolid& Solid(glm::vec3 min, glm::vec3 max, SolidKind kind, CityMaterial mat, glm::vec3 color,
                   bool walkable = false);
  CitySolid& SolidBox(const CityBox& box, SolidKind kind, CityMaterial mat, glm::vec3 color, bool walkable = false);
  void Deco(CityShape shape, glm::vec3 min, glm::vec3 max, CityMaterial mat, glm::vec3 color);
  void DecoBox(CityShape shape, const CityBox& box, CityMaterial mat, glm::vec3 color);
  // A flat slab lying on a surface, drawn only (grass, paving, markings).
  void Overlay(glm::vec2 min, glm::vec2 max, float top, CityMaterial mat, glm::vec3 color, float thick = 0.01f);
  // A solid ramp whose top runs from `low` to `high`.
  CityBox RampBox(glm::vec3 low, glm::vec3 high, float width, float thickness) const;
  void Ramp(glm::vec3 low, glm::vec3 high, float width, CityMaterial mat, glm::vec3 color);
  void Tree(glm::vec2 at, float base, float scale);
  void Lamp(glm::vec2 at, float base, glm::vec2 towardStreet);

  // The world.
  void Terrain();
  void Streets();
  void StreetMarkings(const CityStreet& s, const std::vector<float>& crossings);
  void Blocks();
  void SidewalkFurniture(const CityBlock& b, const Style& style);
  void BuildingsBlock(const CityBlock& b);
  void ParkBlock(const CityBlock& b);
  void PlazaBlock(const CityBlock& b);
  void HospitalBlock(const CityBlock& b);
  void PoliceBlock(const CityBlock& b);
  void ShopBlock(const CityBlock& b);
  void EastBank();
  void FillLot(Rect lot, District d);
  void Split(const Rect& r, const Style& s, std::vector<Rect>& out, int depth);
  CityBuilding& Building(glm::vec2 min, glm::vec2 max, float base, float height, District d, glm::vec3 color,
                         glm::vec3 window, const std::string& name = {});
  void Windows(glm::vec2 min, glm::vec2 max, float base, float height, glm::vec3 window);

  // Routes and placement.
  int PedestrianLoop(const std::string& name, District d, glm::vec2 min, glm::vec2 max, float y, bool clockwise);
  int CarLoop(const std::string& name, District d, float xw, float xe, float zs, float zn);
  void Routes();
  void Placement();
  void Landmarks();
  // True where no thin prop may stand (see kClearRadius).
  bool KeptClear(glm::vec2 at) const;

  const Style& StyleOf(District d) const;
  glm::vec3 Jitter(glm::vec3 c, float amount);
  glm::vec3 Pick(const std::vector<glm::vec3>& palette);

  engine::Random rng_;
  CityLayout out_;
  std::vector<Style> styles_;         // by district number
  std::vector<int> blockRoutes_;      // pedestrian loop of each city block (ix * 8 + iz)
  std::vector<glm::vec3> roofSpots_;  // tops of roofs a ramp reaches
  std::vector<glm::vec2> keepClear_;  // landmarks, on the ground plane
  int parkRoute_ = -1, plazaRoute_ = -1, paradeRoute_ = -1, basePerimeterRoute_ = -1, quayRoute_ = -1, yardRoute_ = -1;
};

}  // namespace content::city
