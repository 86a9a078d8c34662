/*
 * Builds the whole city layout from a seed: solids, decorations, water, streets, blocks, routes,
 * spawns, pickups and landmarks, all gathered in out_. The stages run in the order set by Run, and
 * later ones read what earlier ones stored: the clear spots, the block list, route indices and the
 * roofs a ramp reaches. A single random generator feeds every choice, so adding, dropping or
 * reordering a draw changes everything drawn after it. Solids and decorations pass through a few
 * small helpers that turn min and max corners into centred boxes. Two-component vectors hold x and
 * z, so their y member is a world z.
 */
#include "content/city/CityGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Mathf.h"

namespace content::city {

namespace {

using L = CityLayout;

// Where the fixed features stand (metres). The city's carriageways end at +-293; the west bank
// runs to the quay at x = 300, the river to 340, the east bank to the map's edge at 470.
constexpr float kCityEdge = 293.0f;
constexpr float kMapMinX = -310.0f;
constexpr float kMapMaxX = 470.0f;
// The map is symmetric about z = 0, while its x bounds are not, because the river and the east
// bank lie on the +x side alone.
constexpr float kMapHalfZ = 310.0f;
constexpr float kQuayWest = 300.0f;
constexpr float kQuayEast = 340.0f;
constexpr float kEastRoadX = 352.0f;
constexpr float kEastPlatformX = 357.0f;  // east edge of the east road
// Height of sidewalks and platforms above the carriageways, which lie at y = 0. Buildings, props
// and pedestrian routes stand on it, so a new object on a sidewalk starts at this y and not at 0.
constexpr float kSide = CityLayout::kCurb;
// Used as the y of the wall's top, not as its size. The north and south walls start at the
// riverbed, below zero, and so are taller than this.
constexpr float kWallHeight = 5.0f;

// Base and bank features.
constexpr float kBaseMinX = 368.0f, kBaseMaxX = 458.0f, kBaseMinZ = -180.0f, kBaseMaxZ = 20.0f;
// The 16 m opening in the base's west wall. The road lamps leave this span out too, so moving the
// gate here moves both.
constexpr float kGateMinZ = -80.0f, kGateMaxZ = -64.0f;

const glm::vec3 kAsphalt{0.22f, 0.22f, 0.24f};
const glm::vec3 kSidewalkColor{0.62f, 0.61f, 0.58f};
const glm::vec3 kGrassColor{0.36f, 0.55f, 0.27f};
const glm::vec3 kPavingColor{0.74f, 0.70f, 0.62f};
const glm::vec3 kConcreteColor{0.58f, 0.58f, 0.56f};
const glm::vec3 kRoofColor{0.30f, 0.30f, 0.32f};
const glm::vec3 kStoneColor{0.66f, 0.63f, 0.58f};
const glm::vec3 kMetalColor{0.45f, 0.47f, 0.50f};
const glm::vec3 kWhite{0.93f, 0.93f, 0.90f};
const glm::vec3 kYellowLine{0.95f, 0.78f, 0.20f};
const glm::vec3 kPostColor{0.20f, 0.21f, 0.23f};
const glm::vec3 kLampLight{1.0f, 0.90f, 0.65f};
const glm::vec3 kTrunkColor{0.40f, 0.28f, 0.18f};
const glm::vec3 kKhaki{0.50f, 0.52f, 0.40f};

// The first match wins, so the order of the tests matters: block (6, 2) is Black, (6, 3) Blue and
// (6, 5) Purple. Red takes what is left, the south-west corner and the two southern rows of
// columns 2 to 5. Green is not returned here; it belongs to the base on the east bank.
District CityDistrictOf(int ix, int iz) {
  if (ix >= 2 && ix <= 5 && iz >= 2 && iz <= 5) return District::Grey;
  if (ix >= 6 && iz >= 3 && iz <= 4) return District::Blue;
  if (ix >= 6 && iz <= 2) return District::Black;
  if ((ix >= 6 && iz >= 5) || (ix >= 4 && ix <= 5 && iz >= 6)) return District::Purple;
  if ((ix <= 3 && iz >= 6) || (ix <= 1 && iz >= 4)) return District::Yellow;
  return District::Red;
}

// Gives five blocks a fixed purpose. The hospital, police and shop builders use some fixed world
// coordinates, so moving one of those blocks here also means moving the numbers in its builder.
BlockKind BlockKindOf(int ix, int iz) {
  if (ix == 3 && iz == 4) return BlockKind::Plaza;
  if (ix == 4 && iz == 3) return BlockKind::Park;
  if (ix == 2 && iz == 3) return BlockKind::Hospital;
  if (ix == 6 && iz == 3) return BlockKind::PoliceStation;
  if (ix == 4 && iz == 4) return BlockKind::ShopBlock;
  return BlockKind::Buildings;
}

// Rounds to the nearest multiple of step, for example 7.3 with a step of 0.5 becomes 7.5.
float Round(float v, float step) { return std::round(v / step) * step; }

// Heading in degrees of a direction given as (x, z), measured from +z towards +x: (0, 1) gives 0,
// (1, 0) gives 90, and (-1, 0) gives -90, which the wrap turns into 270.
float YawOf(glm::vec2 d) {
  float yaw = std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg;
  if (yaw < 0.0f) yaw += 360.0f;
  return Round(yaw, 0.01f);
}

// Middle of one side of a block's sidewalk ring: side 0 south, 1 east, 2 north, 3 west.
glm::vec3 SidewalkPoint(int ix, int iz, int side) {
  // The block lies between the edges of the carriageways on either side, so half a street comes
  // off each end of the span between two street centres.
  float x0 = L::StreetCenter(ix) + L::kStreetHalf, x1 = L::StreetCenter(ix + 1) - L::kStreetHalf;
  float z0 = L::StreetCenter(iz) + L::kStreetHalf, z1 = L::StreetCenter(iz + 1) - L::kStreetHalf;
  float cx = 0.5f * (x0 + x1), cz = 0.5f * (z0 + z1);
  // Half the sidewalk's width in from the curb, the same line that the block's pedestrian loop
  // follows.
  float inset = 0.5f * L::kSidewalk;
  switch (side) {
    case 0:
      return {cx, kSide, z0 + inset};
    case 1:
      return {x1 - inset, kSide, cz};
    case 2:
      return {cx, kSide, z1 - inset};
    default:
      return {x0 + inset, kSide, cz};
  }
}

}  // namespace

// Fills the style table, one entry for each district, before anything is drawn from the generator.
// Parcel sizes, insets and heights are in metres; the chances are probabilities from 0 to 1.
CityGenerator::CityGenerator(uint32_t seed) : rng_(seed) {
  out_.seed = seed;
  // Sized once up front, because the references taken below would dangle if the vector grew later.
  styles_.resize(8);
  // clang-format off
  auto& red = styles_[static_cast<int>(District::Red)];
  red = {.minParcel = 10, .maxParcel = 18, .alleyChance = 0.5f, .minHeight = 4, .maxHeight = 8,
         .frontInsetMin = 2, .frontInsetMax = 4, .rampChance = 0.35f,
         .palette = {{0.72f, 0.33f, 0.26f}, {0.80f, 0.47f, 0.33f}, {0.64f, 0.27f, 0.22f}, {0.86f, 0.64f, 0.46f}},
         .window = {1.0f, 0.84f, 0.52f}, .roof = {0.56f, 0.28f, 0.20f}, .yard = CityMaterial::Grass,
         .streetTrees = true};
  auto& blue = styles_[static_cast<int>(District::Blue)];
  blue = {.minParcel = 14, .maxParcel = 24, .alleyChance = 0.3f, .minHeight = 8, .maxHeight = 20,
          .frontInsetMin = 0.5f, .frontInsetMax = 2, .rampChance = 0.1f,
          .palette = {{0.40f, 0.52f, 0.72f}, {0.56f, 0.66f, 0.82f}, {0.32f, 0.42f, 0.60f}},
          .window = {0.75f, 0.88f, 1.0f}, .roof = {0.30f, 0.34f, 0.42f}, .yard = CityMaterial::Paving,
          .streetTrees = true};
  auto& yellow = styles_[static_cast<int>(District::Yellow)];
  yellow = {.minParcel = 16, .maxParcel = 28, .alleyChance = 0.5f, .minHeight = 6, .maxHeight = 13,
            .frontInsetMin = 0.5f, .frontInsetMax = 2.5f, .rampChance = 0.35f,
            .palette = {{0.86f, 0.72f, 0.36f}, {0.78f, 0.62f, 0.30f}, {0.70f, 0.67f, 0.54f}},
            .window = {1.0f, 0.92f, 0.55f}, .roof = {0.46f, 0.46f, 0.43f}, .yard = CityMaterial::Concrete,
            .streetTrees = false};
  auto& green = styles_[static_cast<int>(District::Green)];
  green = {.minParcel = 14, .maxParcel = 24, .alleyChance = 0.3f, .minHeight = 5, .maxHeight = 9,
           .frontInsetMin = 1, .frontInsetMax = 2, .rampChance = 0.2f,
           .palette = {{0.42f, 0.50f, 0.34f}, {0.50f, 0.56f, 0.40f}, {0.36f, 0.42f, 0.30f}},
           .window = {1.0f, 0.90f, 0.60f}, .roof = {0.32f, 0.36f, 0.28f}, .yard = CityMaterial::Concrete,
           .streetTrees = false};
  auto& grey = styles_[static_cast<int>(District::Grey)];
  grey = {.minParcel = 14, .maxParcel = 26, .alleyChance = 0.35f, .minHeight = 12, .maxHeight = 48,
          .frontInsetMin = 0.5f, .frontInsetMax = 1.5f, .rampChance = 0.05f,
          .palette = {{0.84f, 0.84f, 0.82f}, {0.70f, 0.72f, 0.75f}, {0.90f, 0.87f, 0.80f}, {0.60f, 0.63f, 0.67f}},
          .window = {0.72f, 0.86f, 1.0f}, .roof = {0.36f, 0.37f, 0.39f}, .yard = CityMaterial::Paving,
          .streetTrees = true};
  auto& purple = styles_[static_cast<int>(District::Purple)];
  purple = {.minParcel = 12, .maxParcel = 22, .alleyChance = 0.4f, .minHeight = 8, .maxHeight = 22,
            .frontInsetMin = 0.5f, .frontInsetMax = 2, .rampChance = 0.15f,
            .palette = {{0.58f, 0.42f, 0.66f}, {0.68f, 0.53f, 0.74f}, {0.48f, 0.34f, 0.56f}},
            .window = {1.0f, 0.72f, 0.90f}, .roof = {0.33f, 0.28f, 0.37f}, .yard = CityMaterial::Paving,
            .streetTrees = false};
  auto& black = styles_[static_cast<int>(District::Black)];
  black = {.minParcel = 16, .maxParcel = 27, .alleyChance = 0.25f, .minHeight = 18, .maxHeight = 56,
           .frontInsetMin = 0.5f, .frontInsetMax = 1.5f, .rampChance = 0.0f,
           .palette = {{0.22f, 0.22f, 0.26f}, {0.30f, 0.30f, 0.35f}, {0.17f, 0.18f, 0.21f}},
           .window = {0.85f, 0.92f, 1.0f}, .roof = {0.17f, 0.17f, 0.19f}, .yard = CityMaterial::Paving,
           .streetTrees = true};
  // clang-format on
  styles_[0] = grey;
  // One slot per block, indexed ix * kBlocks + iz. The -1 stands until Routes stores the index of
  // the block's pedestrian loop, so Placement may read the table only after Routes.
  blockRoutes_.assign(L::kBlocks * L::kBlocks, -1);
}

// The district's number is used directly as the index, with no range check. The reference stays
// good because the table is not resized after construction.
const CityGenerator::Style& CityGenerator::StyleOf(District d) const { return styles_[static_cast<size_t>(d)]; }

// Shifts each channel by its own random amount and clamps it to 0..1. It costs three draws even
// for a tiny amount, which counts when the sequence has to stay the same.
glm::vec3 CityGenerator::Jitter(glm::vec3 c, float amount) {
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i] + rng_.Range(-amount, amount), 0.0f, 1.0f);
  return c;
}

// The palette must not be empty. The index relies on the integer Range leaving out its upper end,
// as the shuffles and the route picks below do too.
glm::vec3 CityGenerator::Pick(const std::vector<glm::vec3>& palette) {
  return palette[static_cast<size_t>(rng_.Range(0, static_cast<int>(palette.size())))];
}

// Takes two opposite corners, with min below max on every axis. The result refers to the last
// element of out_.solids, so use it before the next solid is added, as growth can move the
// elements.
CitySolid& CityGenerator::Solid(glm::vec3 min, glm::vec3 max, SolidKind kind, CityMaterial mat, glm::vec3 color,
                                bool walkable) {
  CityBox b;
  b.center = 0.5f * (min + max);
  b.half = 0.5f * (max - min);
  return SolidBox(b, kind, mat, color, walkable);
}

CitySolid& CityGenerator::SolidBox(const CityBox& box, SolidKind kind, CityMaterial mat, glm::vec3 color,
                                   bool walkable) {
  // A zero or swapped extent is caught here in builds with asserts on, usually a sign that a
  // caller passed its min and max the wrong way round. Decorations have no such check.
  assert(box.half.x > 0 && box.half.y > 0 && box.half.z > 0);
  CitySolid s;
  s.box = box;
  s.kind = kind;
  s.material = mat;
  s.color = color;
  s.walkable = walkable;
  out_.solids.push_back(s);
  return out_.solids.back();
}

// Adds something that is drawn but is no solid. Tree crowns, signs, windows, lamp arms and rooftop
// units go this way, so nothing should count on standing on them.
void CityGenerator::Deco(CityShape shape, glm::vec3 min, glm::vec3 max, CityMaterial mat, glm::vec3 color) {
  CityBox b;
  b.center = 0.5f * (min + max);
  b.half = 0.5f * (max - min);
  DecoBox(shape, b, mat, color);
}

void CityGenerator::DecoBox(CityShape shape, const CityBox& box, CityMaterial mat, glm::vec3 color) {
  CityDeco d;
  d.shape = shape;
  d.box = box;
  d.material = mat;
  d.color = color;
  out_.decos.push_back(d);
}

// A thin slab lying on a surface at height top. Callers that stack overlays raise top by a
// centimetre or two per layer, so that the upper one shows.
void CityGenerator::Overlay(glm::vec2 min, glm::vec2 max, float top, CityMaterial mat, glm::vec3 color, float thick) {
  Deco(CityShape::Box, {min.x, top, min.y}, {max.x, top + thick, max.y}, mat, color);
}

// Builds a tilted box whose top face runs from low to high. The z axis follows the slope, x is
// level and y points up out of the surface. low and high must differ and must not lie straight
// above one another, or the axes cannot be normalised.
CityBox CityGenerator::RampBox(glm::vec3 low, glm::vec3 high, float width, float thickness) const {
  glm::vec3 d = high - low;
  float len = glm::length(d);
  glm::vec3 zAxis = d / len;
  glm::vec3 xAxis = glm::normalize(glm::cross(glm::vec3(0, 1, 0), zAxis));
  glm::vec3 yAxis = glm::cross(zAxis, xAxis);
  CityBox b;
  b.rotation = glm::normalize(glm::quat_cast(glm::mat3(xAxis, yAxis, zAxis)));
  b.half = {0.5f * width, 0.5f * thickness, 0.5f * len};
  // The centre drops by half the thickness along the tilted y axis, so the walking surface itself
  // meets both end points. From (0, 0, 0) to (0, 3, 4) with a thickness of 0.3, y is (0, 0.8,
  // -0.6) and the centre (0, 1.38, 2.09).
  b.center = 0.5f * (low + high) - yAxis * (0.5f * thickness);
  return b;
}

void CityGenerator::Ramp(glm::vec3 low, glm::vec3 high, float width, CityMaterial mat, glm::vec3 color) {
  SolidBox(RampBox(low, high, width, 0.3f), SolidKind::Ramp, mat, color);
}

// Compares distance in x and z alone, so a landmark keeps its spot clear at every height. Tree and
// Lamp ask this; walls, benches and buildings do not, and have to be placed clear by hand.
bool CityGenerator::KeptClear(glm::vec2 at) const {
  for (const glm::vec2& p : keepClear_)
    if (glm::distance(p, at) < kClearRadius) return true;
  return false;
}

// A solid trunk with a crown that is decoration. The height and the crown grow with scale, while
// the trunk stays 0.3 m thick.
void CityGenerator::Tree(glm::vec2 at, float base, float scale) {
  float trunk = 2.4f * scale;
  // The random draws come first either way, so a tree left out changes nothing else in the city.
  glm::vec3 leaf = Jitter({0.30f, 0.52f, 0.22f}, 0.06f);
  const bool cone = rng_.Value() < 0.3f;
  if (KeptClear(at)) return;
  Solid({at.x - 0.15f, base, at.y - 0.15f}, {at.x + 0.15f, base + trunk, at.y + 0.15f}, SolidKind::Trunk,
        CityMaterial::Trunk, kTrunkColor);
  if (cone) {
    // The crown starts a little below the trunk's top so that no gap shows. At scale 1 the trunk
    // is 2.4 m tall and the cone reaches from 1.8 m to 6.0 m above the base.
    Deco(CityShape::Cone, {at.x - 1.4f * scale, base + trunk - 0.6f, at.y - 1.4f * scale},
         {at.x + 1.4f * scale, base + trunk + 3.6f * scale, at.y + 1.4f * scale}, CityMaterial::Foliage, leaf * 0.85f);
  } else {
    Deco(CityShape::Sphere, {at.x - 1.6f * scale, base + trunk - 0.8f, at.y - 1.6f * scale},
         {at.x + 1.6f * scale, base + trunk + 2.2f * scale, at.y + 1.6f * scale}, CityMaterial::Foliage, leaf);
  }
}

// The post is solid; the arm and the light are decoration. toward must be a unit vector along x or
// z, since the extents below are built for boxes in line with the axes. No random draws are made,
// so leaving a lamp out does not shift the sequence.
void CityGenerator::Lamp(glm::vec2 at, float base, glm::vec2 toward) {
  if (KeptClear(at)) return;
  Solid({at.x - 0.08f, base, at.y - 0.08f}, {at.x + 0.08f, base + 5.6f, at.y + 0.08f}, SolidKind::Post,
        CityMaterial::LampPost, kPostColor);
  glm::vec2 arm = at + toward * 0.5f;
  glm::vec2 across{toward.y, -toward.x};
  // The absolute values turn a direction of either sign into positive half extents. The arm
  // reaches from 0.05 m behind the post to 1.05 m in front of it, and the light hangs under its
  // outer end, from 0.65 m to 1.15 m.
  glm::vec2 ha = glm::abs(toward * 0.55f) + glm::abs(across * 0.05f);
  Deco(CityShape::Box, {arm.x - ha.x, base + 5.5f, arm.y - ha.y}, {arm.x + ha.x, base + 5.6f, arm.y + ha.y},
       CityMaterial::LampPost, kPostColor);
  glm::vec2 head = at + toward * 0.9f;
  glm::vec2 hh = glm::abs(toward * 0.25f) + glm::abs(across * 0.14f);
  Deco(CityShape::Box, {head.x - hh.x, base + 5.38f, head.y - hh.y}, {head.x + hh.x, base + 5.5f, head.y + hh.y},
       CityMaterial::LampLight, kLampLight);
}

// ---------------------------------------------------------------------------------------------
// Terrain: the ground slab (riverbed and map extent), the two banks, the water, the map's walls.

void CityGenerator::Terrain() {
  // The index is taken before the slab is added, so it names the slab itself. Another solid pushed
  // between these two lines would take its place.
  out_.groundSolid = static_cast<int>(out_.solids.size());
  Solid({kMapMinX, L::kRiverbed - 1.0f, -kMapHalfZ}, {kMapMaxX, L::kRiverbed, kMapHalfZ}, SolidKind::Ground,
        CityMaterial::Riverbed, {0.42f, 0.40f, 0.33f});
  // The two banks rise from the riverbed to y = 0 and stop at the quays, which leaves the river as
  // the gap between them. The bridges have to bring their own deck across it.
  Solid({kMapMinX, L::kRiverbed, -kMapHalfZ}, {kQuayWest, 0.0f, kMapHalfZ}, SolidKind::Land, CityMaterial::Asphalt,
        kAsphalt, true);
  Solid({kQuayEast, L::kRiverbed, -kMapHalfZ}, {kMapMaxX, 0.0f, kMapHalfZ}, SolidKind::Land, CityMaterial::Asphalt,
        kAsphalt, true);

  // The river in lengths of about 40 m: casts against one long thin box lose centimetres of
  // precision, and the fall check's water probe is only 2 m long.
  const int pieces = 16;
  for (int i = 0; i < pieces; ++i) {
    // Both ends come from the index rather than from a running sum, so one piece ends exactly
    // where the next begins. The 620 m of river in 16 pieces makes 38.75 m each.
    float z0 = -kMapHalfZ + 2.0f * kMapHalfZ * static_cast<float>(i) / pieces;
    float z1 = -kMapHalfZ + 2.0f * kMapHalfZ * static_cast<float>(i + 1) / pieces;
    CityWater w;
    w.box.center = {0.5f * (kQuayWest + kQuayEast), 0.5f * (L::kRiverbed + L::kWaterSurface), 0.5f * (z0 + z1)};
    w.box.half = {0.5f * (kQuayEast - kQuayWest), 0.5f * (L::kWaterSurface - L::kRiverbed), 0.5f * (z1 - z0)};
    out_.water.push_back(w);
  }

  // Stone faces on the quay walls, a hair proud of the land so they never flicker.
  Deco(CityShape::Box, {kQuayWest, L::kRiverbed, -kMapHalfZ}, {kQuayWest + 0.05f, 0.0f, kMapHalfZ}, CityMaterial::Stone,
       kStoneColor);
  Deco(CityShape::Box, {kQuayEast - 0.05f, L::kRiverbed, -kMapHalfZ}, {kQuayEast, 0.0f, kMapHalfZ}, CityMaterial::Stone,
       kStoneColor);

  // The map's edge: walls all round, across the river too.
  Solid({kMapMinX + 1.0f, 0.0f, -kMapHalfZ}, {kMapMinX + 2.0f, kWallHeight, kMapHalfZ}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);
  Solid({kMapMaxX - 2.0f, 0.0f, -kMapHalfZ}, {kMapMaxX - 1.0f, kWallHeight, kMapHalfZ}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);
  // The walls across the river start at the riverbed and not at 0, or there would be an opening
  // under them between the two banks.
  Solid({kMapMinX, L::kRiverbed, kMapHalfZ - 2.0f}, {kMapMaxX, kWallHeight, kMapHalfZ - 1.0f}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);
  Solid({kMapMinX, L::kRiverbed, -kMapHalfZ + 1.0f}, {kMapMaxX, kWallHeight, -kMapHalfZ + 2.0f}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);

  // Slipways, so whoever ends up in the river can walk out again.
  for (float z : {150.0f, -230.0f}) {
    // Climbs from the riverbed to the top of the promenade over a run of 11 m. Its upper end lies
    // on the quay line, so the surface meets the promenade without a step.
    Ramp({kQuayWest + 11.0f, L::kRiverbed, z}, {kQuayWest, kSide, z}, 4.0f, CityMaterial::Concrete, kConcreteColor);
    Ramp({kQuayEast - 11.0f, L::kRiverbed, z}, {kQuayEast, kSide, z}, 4.0f, CityMaterial::Concrete, kConcreteColor);
  }

  // The belt round the city and the quay promenades: sidewalk height, grass along the walls.
  auto belt = [&](glm::vec2 min, glm::vec2 max) {
    Solid({min.x, 0.0f, min.y}, {max.x, kSide, max.y}, SolidKind::Platform, CityMaterial::Sidewalk, kSidewalkColor,
          true);
  };
  belt({kMapMinX, kCityEdge}, {kQuayWest, kMapHalfZ});
  belt({kMapMinX, -kMapHalfZ}, {kQuayWest, -kCityEdge});
  belt({kMapMinX, -kCityEdge}, {-kCityEdge, kCityEdge});
  belt({kQuayEast, kCityEdge}, {kMapMaxX, kMapHalfZ});
  belt({kQuayEast, -kMapHalfZ}, {kMapMaxX, -kCityEdge});
  // The grass begins 5 m out from the ring street's edge, which leaves a strip of sidewalk for the
  // lamps, and ends at the inner face of the map wall, 2 m in from the edge.
  Overlay({kMapMinX + 2.0f, kCityEdge + 5.0f}, {kQuayWest, kMapHalfZ - 2.0f}, kSide, CityMaterial::Grass, kGrassColor);
  Overlay({kMapMinX + 2.0f, -kMapHalfZ + 2.0f}, {kQuayWest, -kCityEdge - 5.0f}, kSide, CityMaterial::Grass,
          kGrassColor);
  // Runs in z just as far as the inner edges of the north and south strips, so the three meet at
  // the corners without overlapping.
  Overlay({kMapMinX + 2.0f, -kCityEdge - 5.0f}, {-kCityEdge - 5.0f, kCityEdge + 5.0f}, kSide, CityMaterial::Grass,
          kGrassColor);
  Overlay({kQuayEast, kCityEdge + 5.0f}, {kMapMaxX - 2.0f, kMapHalfZ - 2.0f}, kSide, CityMaterial::Grass, kGrassColor);
  Overlay({kQuayEast, -kMapHalfZ + 2.0f}, {kMapMaxX - 2.0f, -kCityEdge - 5.0f}, kSide, CityMaterial::Grass,
          kGrassColor);
  // Quay promenades on both banks, cut where the bridge streets pass.
  const float bridges[2] = {L::StreetCenter(2), L::StreetCenter(4)};
  // Start and end values in pairs, in rising order, which is why the loop steps by two: up to the
  // southern bridge, between the bridges, and from the northern one on. The bridge streets 2 and 4
  // are named again in Streets, EastBank, Routes and Landmarks, and these must agree.
  float cuts[] = {-kCityEdge,
                  bridges[0] - L::kStreetHalf,
                  bridges[0] + L::kStreetHalf,
                  bridges[1] - L::kStreetHalf,
                  bridges[1] + L::kStreetHalf,
                  kCityEdge};
  for (int i = 0; i < 6; i += 2) {
    belt({kCityEdge, cuts[i]}, {kQuayWest, cuts[i + 1]});
    belt({kQuayEast, cuts[i]}, {kQuayEast + 7.0f, cuts[i + 1]});
  }
  // Lamps along the belt's inner edge, facing the ring streets.
  for (float t = -270.0f; t <= 270.0f; t += 36.0f) {
    Lamp({-kCityEdge - 0.5f, t}, kSide, {1, 0});
    Lamp({t, kCityEdge + 0.5f}, kSide, {0, -1});
    Lamp({t, -kCityEdge - 0.5f}, kSide, {0, 1});
  }
}

// ---------------------------------------------------------------------------------------------
// Streets, intersections, bridges and their markings.

void CityGenerator::StreetMarkings(const CityStreet& s, const std::vector<float>& crossings) {
  int a = s.axis;  // 0: runs along x
  float lo = s.min[a], hi = s.max[a];
  float c = s.centerline;
  // Lets the rest of the method think in distances along and across the street; the swap for
  // streets that run along z happens here alone.
  auto box = [&](float along0, float along1, float across0, float across1, CityMaterial m, glm::vec3 col) {
    glm::vec2 mn, mx;
    if (a == 0) {
      mn = {along0, c + across0};
      mx = {along1, c + across1};
    } else {
      mn = {c + across0, along0};
      mx = {c + across1, along1};
    }
    Overlay(mn, mx, 0.0f, m, col, 0.012f);
  };
  // Crossings outside the street, or exactly on its ends, are dropped, so a list for the whole
  // grid can be passed for a shorter street. The walk below needs the rest in rising order.
  std::vector<float> cuts;
  for (float x : crossings)
    if (x > lo && x < hi) cuts.push_back(x);
  std::sort(cuts.begin(), cuts.end());
  float p = lo;
  bool pCrossing = false;
  // Runs once more than there are cuts, because n crossings leave n + 1 stretches; the last one
  // ends at the street's own end.
  for (size_t i = 0; i <= cuts.size(); ++i) {
    float q = i < cuts.size() ? cuts[i] - L::kStreetHalf : hi;
    bool qCrossing = i < cuts.size();
    // Stretches under 10 m stay bare. This covers the empty or negative stretch left when a street
    // begins or ends right at a crossing.
    if (q - p >= 10.0f) {
      // Dashes of 3 m with 3 m gaps, kept 6 m from both ends to stay off the crosswalks. A stretch
      // from 0 to 30 gets them at 6, 12 and 18; one at 24 would end at 27, past the limit of 24.
      for (float d = p + 6.0f; d + 3.0f <= q - 6.0f; d += 6.0f)
        box(d, d + 3.0f, -0.08f, 0.08f, CityMaterial::LaneYellow, kYellowLine);
      for (int end = 0; end < 2; ++end) {
        // An end without a crossing gets no crosswalk, such as the ends of a bridge, whose
        // crossing list is empty.
        if (end == 0 ? !pCrossing : !qCrossing) continue;
        float z0 = end == 0 ? p + 0.8f : q - 3.8f;
        // Nine bars of 0.5 m at 1 m spacing, from 4.25 m on one side of the centre line to 4.25 m
        // on the other, each 3 m long in the driving direction.
        for (float off = -4.0f; off <= 4.0f; off += 1.0f)
          box(z0, z0 + 3.0f, off - 0.25f, off + 0.25f, CityMaterial::LaneWhite, kWhite);
      }
    }
    if (i < cuts.size()) {
      p = cuts[i] + L::kStreetHalf;
      pCrossing = true;
    }
  }
}

// Lays the city grid first, then the two bridges and the east road. The grid's carriageways need
// no solid of their own, as the land already lies at y = 0; the bridges cross open water and do.
void CityGenerator::Streets() {
  std::vector<float> centers;
  for (int i = 0; i <= L::kBlocks; ++i) centers.push_back(L::StreetCenter(i));
  for (float c : centers) {
    CityStreet ns{{c - L::kStreetHalf, -kCityEdge}, {c + L::kStreetHalf, kCityEdge}, 1, c, false};
    CityStreet ew{{-kCityEdge, c - L::kStreetHalf}, {kCityEdge, c + L::kStreetHalf}, 0, c, false};
    out_.streets.push_back(ns);
    out_.streets.push_back(ew);
  }
  // At this point the list holds the grid alone. The same centres serve both directions because
  // the grid is square; bridges and the east road are marked later with crossings of their own.
  for (const CityStreet& s : std::vector<CityStreet>(out_.streets)) StreetMarkings(s, centers);

  const float bridges[2] = {L::StreetCenter(2), L::StreetCenter(4)};
  for (float zc : bridges) {
    CityStreet b{{kCityEdge, zc - L::kStreetHalf}, {kEastRoadX - L::kStreetHalf, zc + L::kStreetHalf}, 0, zc, true};
    out_.streets.push_back(b);
    StreetMarkings(b, {});
    // The deck overlaps each bank by 2 m so no seam opens at the quay, and its top is level with
    // the street at y = 0.
    Solid({kQuayWest - 2.0f, -0.6f, zc - 7.0f}, {kQuayEast + 2.0f, 0.0f, zc + 7.0f}, SolidKind::Deck,
          CityMaterial::Asphalt, kAsphalt, true);
    // One pass for each side of the bridge. On the s = -1 side the outer edge is the smaller z,
    // hence the min and max: swapped corners would give the box a negative extent.
    for (float s : {1.0f, -1.0f}) {
      float zIn = zc + s * L::kStreetHalf, zOut = zc + s * 7.0f;
      Solid({kQuayWest, 0.0f, std::min(zIn, zOut)}, {kQuayEast, kSide, std::max(zIn, zOut)}, SolidKind::Platform,
            CityMaterial::Sidewalk, kSidewalkColor, true);
      float r0 = zc + s * 6.8f;
      Solid({kQuayWest, kSide, std::min(r0, zOut)}, {kQuayEast, 1.2f, std::max(r0, zOut)}, SolidKind::Wall,
            CityMaterial::Metal, kMetalColor);
      for (float x : {306.0f, 320.0f, 334.0f}) Lamp({x, zc + s * 6.4f}, kSide, {0, -s});
    }
    // The pier in mid-river, from the bed up to the deck's underside at -0.6. It has to follow if
    // the deck gets thicker.
    Solid({319.0f, L::kRiverbed, zc - 6.0f}, {321.0f, -0.6f, zc + 6.0f}, SolidKind::Wall, CityMaterial::Concrete,
          kConcreteColor);
  }
  CityStreet east{
      {kEastRoadX - L::kStreetHalf, -kCityEdge}, {kEastRoadX + L::kStreetHalf, kCityEdge}, 1, kEastRoadX, false};
  out_.streets.push_back(east);
  // Only the two bridge streets meet this road, so it gets crosswalks there and one long stretch
  // of dashes elsewhere.
  StreetMarkings(east, {bridges[0], bridges[1]});
}

// ---------------------------------------------------------------------------------------------
// Blocks.

void CityGenerator::SidewalkFurniture(const CityBlock& b, const Style& style) {
  glm::vec2 size = b.max - b.min;
  for (int side = 0; side < 4; ++side) {
    float len = (side % 2 == 0) ? size.x : size.y;
    // Turns a distance along the side and a distance from the curb into a point. Sides are
    // numbered as in SidewalkPoint: 0 south, 1 east, 2 north, 3 west.
    auto at = [&](float t, float fromCurb) -> glm::vec2 {
      switch (side) {
        case 0:
          return {b.min.x + t, b.min.y + fromCurb};
        case 1:
          return {b.max.x - fromCurb, b.min.y + t};
        case 2:
          return {b.min.x + t, b.max.y - fromCurb};
        default:
          return {b.min.x + fromCurb, b.min.y + t};
      }
    };
    const glm::vec2 toward[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // On a side of 60 m the lamps stand at 12, 30 and 48 and the trees at 18 and 42, so a crown
    // does not share a spot with a lamp.
    for (float t : {12.0f, 0.5f * len, len - 12.0f}) Lamp(at(t, 0.5f), kSide, toward[side]);
    if (style.streetTrees)
      for (float t : {0.25f * len + 3.0f, 0.75f * len - 3.0f}) Tree(at(t, 0.9f), kSide, rng_.Range(0.85f, 1.15f));
  }
}

// Lays each block's platform and street furniture, then hands its inside to the builder for its
// kind. The order of the two loops fixes the order of the random draws, so swapping ix and iz
// gives a different city for the same seed.
void CityGenerator::Blocks() {
  for (int ix = 0; ix < L::kBlocks; ++ix) {
    for (int iz = 0; iz < L::kBlocks; ++iz) {
      CityBlock b;
      b.ix = ix;
      b.iz = iz;
      b.min = {L::StreetCenter(ix) + L::kStreetHalf, L::StreetCenter(iz) + L::kStreetHalf};
      b.max = {L::StreetCenter(ix + 1) - L::kStreetHalf, L::StreetCenter(iz + 1) - L::kStreetHalf};
      b.district = CityDistrictOf(ix, iz);
      b.kind = BlockKindOf(ix, iz);
      // Recorded before the builder runs; Routes and Placement later go through this list for the
      // walking loops and for the blocks of each district.
      out_.blocks.push_back(b);
      Solid({b.min.x, 0.0f, b.min.y}, {b.max.x, kSide, b.max.y}, SolidKind::Platform, CityMaterial::Sidewalk,
            kSidewalkColor, true);
      SidewalkFurniture(b, StyleOf(b.district));
      switch (b.kind) {
        case BlockKind::Buildings:
          BuildingsBlock(b);
          break;
        case BlockKind::Park:
          ParkBlock(b);
          break;
        case BlockKind::Plaza:
          PlazaBlock(b);
          break;
        case BlockKind::Hospital:
          HospitalBlock(b);
          break;
        case BlockKind::PoliceStation:
          PoliceBlock(b);
          break;
        case BlockKind::ShopBlock:
          ShopBlock(b);
          break;
      }
    }
  }
}

void CityGenerator::BuildingsBlock(const CityBlock& b) {
  const Style& s = StyleOf(b.district);
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;
  Overlay(lo, hi, kSide, s.yard,
          s.yard == CityMaterial::Grass      ? kGrassColor
          : s.yard == CityMaterial::Concrete ? kConcreteColor
                                             : kPavingColor);
  // 15 sets all four edge bits, as every side of this lot faces the sidewalk: 1 is west, 2 east, 4
  // south and 8 north.
  FillLot({lo, hi, 15}, b.district);
}

// Cuts a lot in two again and again until the pieces are of parcel size. Each leaf goes to out
// along with the bits that tell which of its sides still lie on the lot's outer edge.
void CityGenerator::Split(const Rect& r, const Style& s, std::vector<Rect>& out, int depth) {
  glm::vec2 size = r.max - r.min;
  bool canX = size.x >= 2.0f * s.minParcel;
  bool canZ = size.y >= 2.0f * s.minParcel;
  bool big = size.x > s.maxParcel || size.y > s.maxParcel;
  // Stops after nine cuts in a row, or when neither side can hold two minimum parcels, even if the
  // piece is above the maximum: with limits of 10 and 18, a square of 19 m stays whole. A piece
  // already within the maximum is left alone four times in ten, which varies the sizes.
  if (depth > 8 || (!canX && !canZ) || (!big && rng_.Value() < 0.4f)) {
    out.push_back(r);
    return;
  }
  // Cuts across the longer side when both can be cut, which keeps the parcels from becoming thin
  // strips.
  int axis = canX && canZ ? (size.x >= size.y ? 0 : 1) : (canX ? 0 : 1);
  float gap = rng_.Value() < s.alleyChance ? 4.0f : 0.0f;
  // The alley is dropped when it would push a half below the minimum. With a minimum of 10, a side
  // of 22 m gets no alley, since 24 would be needed, while one of 25 m does.
  if (size[axis] < 2.0f * s.minParcel + gap) gap = 0.0f;
  float lo = r.min[axis] + s.minParcel, hi = r.max[axis] - s.minParcel - gap;
  // Rounding to half metres can step outside the allowed range, so the clamp comes after it. For
  // the side of 25 m with an alley, the cut falls between 10 and 11 m from the low end.
  float cut = std::clamp(Round(rng_.Range(lo, hi), 0.5f), lo, hi);
  Rect a = r, c = r;
  a.max[axis] = cut;
  c.min[axis] = cut + gap;
  // The new sides at the cut are no longer on the lot's edge, so the low piece loses its high bit
  // and the high piece its low bit. FillLot uses the bits for the insets and to find a side from
  // which a ramp can be reached.
  a.lotEdges &= static_cast<uint8_t>(~(axis == 0 ? 2 : 8));
  c.lotEdges &= static_cast<uint8_t>(~(axis == 0 ? 1 : 4));
  Split(a, s, out, depth + 1);
  Split(c, s, out, depth + 1);
}

// Splits the lot into parcels and puts at most one building on each, with random insets, height
// and colour and sometimes a ramp to the roof. Parcels too small after their insets stay as open
// yard.
void CityGenerator::FillLot(Rect lot, District d) {
  const Style& s = StyleOf(d);
  std::vector<Rect> parcels;
  Split(lot, s, parcels, 0);
  for (const Rect& p : parcels) {
    float inset[4];
    for (int i = 0; i < 4; ++i)
      inset[i] = (p.lotEdges & (1 << i)) ? rng_.Range(s.frontInsetMin, s.frontInsetMax) : rng_.Range(0.5f, 1.5f);
    glm::vec2 mn{Round(p.min.x + inset[0], 0.1f), Round(p.min.y + inset[2], 0.1f)};
    glm::vec2 mx{Round(p.max.x - inset[1], 0.1f), Round(p.max.y - inset[3], 0.1f)};
    // A red parcel of 10 m with insets of 4 and 1.5 leaves 4.5 m and gets no building. The insets
    // have been drawn by then, but the draws for height and colour are skipped.
    if (mx.x - mn.x < 6.0f || mx.y - mn.y < 6.0f) continue;
    float v = rng_.Value();
    // Squaring v makes low buildings common and tall ones rare. In a district from 18 to 56 m, v =
    // 0.5 gives 27.5 m rather than the middle, 37.
    float h = s.minHeight + (s.maxHeight - s.minHeight) * v * v;
    if (d == District::Grey) {
      // Downtown rises towards the map's origin: the factor on the height is 1.5 there, 1.1 at 100
      // m and 0.7 from 200 m on. Heights can therefore go above the style's maximum.
      float f = 1.0f - std::clamp(glm::length(0.5f * (mn + mx)) / 200.0f, 0.0f, 1.0f);
      h *= 0.7f + 0.8f * f;
    }
    h = std::max(4.0f, Round(h, 0.5f));
    float top = kSide + h;
    glm::vec3 color = Jitter(Pick(s.palette), 0.03f);

    // A ramp up to the roof along one long wall, its foot at the lot's edge so it can be reached.
    bool ramp = false;
    // The height is tested first, so a building above 10 m uses up no draw here.
    if (h <= 10.0f && rng_.Value() < s.rampChance) {
      glm::vec2 sz = mx - mn;
      int axis = sz.y >= sz.x ? 1 : 0;
      float len = sz[axis], wide = sz[1 - axis];
      uint8_t lowBit = axis == 0 ? 1 : 4, highBit = axis == 0 ? 2 : 8;
      bool lowFree = (p.lotEdges & lowBit) != 0, highFree = (p.lotEdges & highBit) != 0;
      // Three conditions: enough length for a slope that can be walked (h = 8 needs 16.2 m, about
      // 26 degrees), enough width to leave 6.4 m of building beside the strip, and a short end on
      // the lot's edge where the foot can be reached.
      if (len >= 1.9f * h + 1.0f && wide >= 9.0f && (lowFree || highFree)) {
        bool rise = lowFree;  // climb away from the free end
        bool stripLow = rng_.Value() < 0.5f;
        float stripW = 2.6f;
        float across0, across1;
        if (stripLow) {
          across0 = mn[1 - axis];
          across1 = across0 + stripW;
          // The strip for the ramp is taken out of the building's own footprint, so the ramp lies
          // against the wall and stays within the parcel's insets.
          mn[1 - axis] += stripW;
        } else {
          across1 = mx[1 - axis];
          across0 = across1 - stripW;
          mx[1 - axis] -= stripW;
        }
        float ac = 0.5f * (across0 + across1);
        // The foot goes to the free end: at the low end when that one is free, otherwise at the
        // high end with the climb reversed.
        float a0 = rise ? mn[axis] : mx[axis], a1 = rise ? mx[axis] : mn[axis];
        glm::vec3 low = axis == 0 ? glm::vec3(a0, kSide, ac) : glm::vec3(ac, kSide, a0);
        glm::vec3 high = axis == 0 ? glm::vec3(a1, top, ac) : glm::vec3(ac, top, a1);
        Ramp(low, high, stripW, CityMaterial::Metal, kMetalColor);
        ramp = true;
      }
    }
    CityBuilding& bld = Building(mn, mx, kSide, top, d, color, s.window);
    bld.roofAccess = ramp;
    // Placement later puts pickups on some of these spots. mn and mx have been narrowed by the
    // ramp's strip, so the point is the centre of the roof and not of the parcel.
    if (ramp) roofSpots_.push_back({0.5f * (mn.x + mx.x), top, 0.5f * (mn.y + mx.y)});
  }
}

// Adds body, roof slab, window bands and the record in out_.buildings. base and top are both world
// heights, and top is the surface of the roof. The reference returned is good until the next
// building is added.
CityBuilding& CityGenerator::Building(glm::vec2 min, glm::vec2 max, float base, float top, District d, glm::vec3 color,
                                      glm::vec3 window, const std::string& name) {
  Solid({min.x, base, min.y}, {max.x, top - 0.3f, max.y}, SolidKind::Building, CityMaterial::Facade, color);
  // The body stops 0.3 m short and the slab fills the rest, so the roof's surface lies exactly at
  // top, the height that ramps and roof spots aim for. The slab juts out 0.3 m all round.
  Solid({min.x - 0.3f, top - 0.3f, min.y - 0.3f}, {max.x + 0.3f, top, max.y + 0.3f}, SolidKind::Roof,
        CityMaterial::Roof, Jitter(StyleOf(d).roof, 0.02f));
  Windows(min, max, base, top - 0.3f, window);
  // Buildings above 14 m get up to two boxes on the roof, as decoration. Lower ones take no draws
  // for it.
  if (top - base > 14.0f) {
    int n = rng_.Range(0, 3);
    for (int i = 0; i < n; ++i) {
      // A braced list is evaluated from left to right, so the two draws come in a fixed order. As
      // plain arguments of a function call their order would be up to the compiler.
      glm::vec2 sz{rng_.Range(1.5f, 3.5f), rng_.Range(1.5f, 3.5f)};
      glm::vec2 c{rng_.Range(min.x + 1.0f + sz.x, max.x - 1.0f - sz.x),
                  rng_.Range(min.y + 1.0f + sz.y, max.y - 1.0f - sz.y)};
      float hh = rng_.Range(1.0f, 2.5f);
      Deco(CityShape::Box, {c.x - 0.5f * sz.x, top, c.y - 0.5f * sz.y},
           {c.x + 0.5f * sz.x, top + hh, c.y + 0.5f * sz.y}, CityMaterial::Metal, kMetalColor);
    }
  }
  CityBuilding b;
  b.min = min;
  b.max = max;
  b.base = base;
  // Despite the member's name this is the world height of the roof, not the size from base to top;
  // subtract base to get the size.
  b.height = top;
  b.district = d;
  b.name = name;
  out_.buildings.push_back(b);
  return out_.buildings.back();
}

// One long band per storey on each wall, 1.3 m tall and repeated every 3.5 m. From base 0 to a top
// of 11.7 the bands start at 1.3, 4.8 and 8.3; the next would end at 13.1, above the limit of
// 11.1.
void CityGenerator::Windows(glm::vec2 min, glm::vec2 max, float base, float top, glm::vec3 window) {
  for (float y = base + 1.3f; y + 1.3f <= top - 0.6f; y += 3.5f) {
    float y1 = y + 1.3f;
    float lx = max.x - min.x - 1.6f, lz = max.y - min.y - 1.6f;
    // The bands stop 0.8 m short of the corners, so a wall of 2.1 m or less gets none. The 0.12 m
    // box is centred on the wall's face, so half of its thickness shows.
    if (lz > 0.5f)
      for (float x : {min.x, max.x})
        Deco(CityShape::Box, {x - 0.06f, y, min.y + 0.8f}, {x + 0.06f, y1, max.y - 0.8f}, CityMaterial::Window, window);
    if (lx > 0.5f)
      for (float z : {min.y, max.y})
        Deco(CityShape::Box, {min.x + 0.8f, y, z - 0.06f}, {max.x - 0.8f, y1, z + 0.06f}, CityMaterial::Window, window);
  }
}

// Everything is placed from the block's centre, except the wall and the tree area, which follow
// the block's edge. The ring is a square of 34 m, and the walking route runs along its middle
// line.
void CityGenerator::ParkBlock(const CityBlock& b) {
  glm::vec2 c = 0.5f * (b.min + b.max);
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;
  Overlay(lo, hi, kSide, CityMaterial::Grass, kGrassColor);
  const float ring = 17.0f, pw = 1.5f;
  // Paths: the ring, four spokes out to the sidewalk and a cross to the pavilion.
  std::vector<std::pair<glm::vec2, glm::vec2>> paths = {{{c.x - ring, c.y - ring}, {c.x + ring, c.y - ring}},
                                                        {{c.x - ring, c.y + ring}, {c.x + ring, c.y + ring}},
                                                        {{c.x - ring, c.y - ring}, {c.x - ring, c.y + ring}},
                                                        {{c.x + ring, c.y - ring}, {c.x + ring, c.y + ring}},
                                                        {{lo.x, c.y}, {hi.x, c.y}},
                                                        {{c.x, lo.y}, {c.x, hi.y}}};
  for (auto& [a, e] : paths)
    Overlay(glm::min(a, e) - pw, glm::max(a, e) + pw, kSide, CityMaterial::Paving, kPavingColor, 0.02f);
  // Pavilion.
  for (float dx : {-3.0f, 3.0f})
    for (float dz : {-3.0f, 3.0f})
      Solid({c.x + dx - 0.15f, kSide, c.y + dz - 0.15f}, {c.x + dx + 0.15f, 3.1f, c.y + dz + 0.15f}, SolidKind::Post,
            CityMaterial::Stone, kWhite);
  Solid({c.x - 3.6f, 3.1f, c.y - 3.6f}, {c.x + 3.6f, 3.4f, c.y + 3.6f}, SolidKind::Roof, CityMaterial::Roof,
        {0.55f, 0.25f, 0.20f});
  Deco(CityShape::Cone, {c.x - 3.8f, 3.4f, c.y - 3.8f}, {c.x + 3.8f, 5.4f, c.y + 3.8f}, CityMaterial::Roof,
       {0.55f, 0.25f, 0.20f});
  // A long stone wall to run along, off the paths.
  glm::vec2 w0{lo.x + 1.0f, c.y - 24.0f}, w1{lo.x + 1.6f, c.y - 6.0f};
  // The wall ends 6 m south of the middle, well clear of the western spoke. The test for trees
  // below reads the same two corners, so the wall can move without touching it.
  Solid({w0.x, kSide, w0.y}, {w1.x, kSide + 3.5f, w1.y}, SolidKind::Wall, CityMaterial::Stone, kStoneColor);
  // Benches beside the ring.
  for (int side = 0; side < 4; ++side) {
    for (float t : {-8.0f, 8.0f}) {
      glm::vec2 n = side == 0   ? glm::vec2(0, -1)
                    : side == 1 ? glm::vec2(1, 0)
                    : side == 2 ? glm::vec2(0, 1)
                                : glm::vec2(-1, 0);
      glm::vec2 along{-n.y, n.x};
      // Sits 2.5 m outside the ring's middle line, and so 1 m off the path's edge, and 8 m to
      // either side of the spoke.
      glm::vec2 p = c + n * (ring + 2.5f) + along * t;
      glm::vec2 h = glm::abs(along * 0.9f) + glm::abs(n * 0.25f);
      Solid({p.x - h.x, kSide, p.y - h.y}, {p.x + h.x, kSide + 0.45f, p.y + h.y}, SolidKind::Prop, CityMaterial::Trunk,
            {0.50f, 0.36f, 0.22f});
    }
  }
  // Trees on the grass, clear of paths, pavilion, wall and each other.
  std::vector<glm::vec2> trees;
  // Distance from a point to the nearest point of a segment: the projection is clamped to the two
  // ends. The ends must differ, or the division is by zero.
  auto segDist = [](glm::vec2 p, glm::vec2 a, glm::vec2 e) {
    glm::vec2 d = e - a;
    float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - (a + t * d));
  };
  // Throws random points and keeps those that fit, up to 36. The limit of 200 tries ends the loop
  // even if the grass fills up first, so the number of trees can be lower.
  for (int attempt = 0; attempt < 200 && trees.size() < 36; ++attempt) {
    glm::vec2 p{rng_.Range(lo.x + 2.0f, hi.x - 2.0f), rng_.Range(lo.y + 2.0f, hi.y - 2.0f)};
    bool ok = glm::length(p - c) > 7.0f && !(p.x < w1.x + 2.5f && p.y > w0.y - 2.5f && p.y < w1.y + 2.5f);
    // Measured from the path's middle line, so 3.5 m leaves 2 m of grass beside a path that is 3 m
    // wide.
    for (auto& [a, e] : paths) ok = ok && segDist(p, a, e) > 3.5f;
    for (glm::vec2 t : trees) ok = ok && glm::length(p - t) > 4.5f;
    if (!ok) continue;
    // The spot is noted before Tree decides, so a tree left out near a landmark still counts
    // towards the 36 and keeps others 4.5 m away.
    trees.push_back(p);
    Tree(p, kSide, rng_.Range(0.9f, 1.4f));
  }
  parkRoute_ = PedestrianLoop("ped_park", District::Grey, c - ring, c + ring, kSide, true);
}

// Built around the block's centre: the basin in the middle, benches at 8.5 m, the walking route at
// 12 m and the two walls beyond 21 m. These distances keep the route free of solids.
void CityGenerator::PlazaBlock(const CityBlock& b) {
  glm::vec2 c = 0.5f * (b.min + b.max);
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;
  Overlay(lo, hi, kSide, CityMaterial::Paving, {0.80f, 0.74f, 0.64f});
  for (float t = -24.0f; t <= 24.0f; t += 8.0f) {
    Overlay({c.x + t - 0.1f, lo.y}, {c.x + t + 0.1f, hi.y}, kSide + 0.01f, CityMaterial::Stone, kStoneColor);
    Overlay({lo.x, c.y + t - 0.1f}, {hi.x, c.y + t + 0.1f}, kSide + 0.01f, CityMaterial::Stone, kStoneColor);
  }
  // Fountain and statue.
  Solid({c.x - 5.0f, kSide, c.y - 5.0f}, {c.x + 5.0f, 0.85f, c.y + 5.0f}, SolidKind::Prop, CityMaterial::Stone,
        kStoneColor);
  Deco(CityShape::Box, {c.x - 4.6f, 0.85f, c.y - 4.6f}, {c.x + 4.6f, 0.87f, c.y + 4.6f}, CityMaterial::Water,
       {0.25f, 0.50f, 0.70f});
  Solid({c.x - 0.8f, 0.85f, c.y - 0.8f}, {c.x + 0.8f, 4.2f, c.y + 0.8f}, SolidKind::Prop, CityMaterial::Stone, kWhite);
  Deco(CityShape::Sphere, {c.x - 0.9f, 4.2f, c.y - 0.9f}, {c.x + 0.9f, 6.0f, c.y + 0.9f}, CityMaterial::Metal,
       {0.72f, 0.60f, 0.30f});
  // Two walls to run along.
  Solid({c.x - 22.0f, kSide, c.y - 18.0f}, {c.x - 21.4f, kSide + 3.0f, c.y - 2.0f}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);
  Solid({c.x + 21.4f, kSide, c.y + 2.0f}, {c.x + 22.0f, kSide + 3.0f, c.y + 18.0f}, SolidKind::Wall,
        CityMaterial::Stone, kStoneColor);
  for (glm::vec2 d : {glm::vec2(8.5f, 0), glm::vec2(-8.5f, 0), glm::vec2(0, 8.5f), glm::vec2(0, -8.5f)}) {
    glm::vec2 p = c + d;
    // Turns the bench so that its long side faces the basin: the ones east and west of it run
    // along z, the others along x.
    glm::vec2 h = d.x != 0 ? glm::vec2(0.25f, 0.9f) : glm::vec2(0.9f, 0.25f);
    Solid({p.x - h.x, kSide, p.y - h.y}, {p.x + h.x, kSide + 0.45f, p.y + h.y}, SolidKind::Prop, CityMaterial::Trunk,
          {0.50f, 0.36f, 0.22f});
  }
  for (float dx : {-22.0f, 22.0f})
    for (float dz : {-22.0f, 22.0f}) Tree({c.x + dx, c.y + dz}, kSide, rng_.Range(1.0f, 1.3f));
  plazaRoute_ = PedestrianLoop("ped_plaza", District::Grey, c - 12.0f, c + 12.0f, kSide, false);
}

// x follows the block, but the z values are fixed to this block's place in the city. The respawn
// point in Landmarks lies in front of the north front at z = -30, so the two must stay together.
void CityGenerator::HospitalBlock(const CityBlock& b) {
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;
  float cx = 0.5f * (lo.x + hi.x);  // -108
  Overlay(lo, hi, kSide, CityMaterial::Paving, kPavingColor);
  Building({cx - 20.0f, -50.0f}, {cx + 20.0f, -30.0f}, kSide, kSide + 16.0f, District::Grey, {0.93f, 0.93f, 0.95f},
           {0.72f, 0.86f, 1.0f}, "hospital");
  Building({cx - 20.0f, -61.0f}, {cx - 4.0f, -51.0f}, kSide, kSide + 10.0f, District::Grey, {0.88f, 0.90f, 0.92f},
           {0.72f, 0.86f, 1.0f});
  const glm::vec3 red{0.85f, 0.10f, 0.10f};
  // An upright and a crossbar of 3.2 m by 1 m, both centred at y = 12, form a cross. They start
  // 0.02 m in front of the facade so the two surfaces do not flicker.
  Deco(CityShape::Box, {cx - 0.5f, 10.4f, -29.98f}, {cx + 0.5f, 13.6f, -29.85f}, CityMaterial::Sign, red);
  Deco(CityShape::Box, {cx - 1.6f, 11.5f, -29.98f}, {cx + 1.6f, 12.5f, -29.85f}, CityMaterial::Sign, red);
  Deco(CityShape::Box, {cx - 2.0f, 0.15f, -29.98f}, {cx + 2.0f, 3.0f, -29.85f}, CityMaterial::Door,
       {0.20f, 0.30f, 0.40f});
  Deco(CityShape::Box, {cx - 4.0f, 3.6f, -30.0f}, {cx + 4.0f, 3.9f, -26.5f}, CityMaterial::Roof, kWhite);
  float roof = kSide + 16.0f;
  // A landing pad around the centre of the roof at z = -40. The three white strips on it form an H
  // and start 0.02 m higher, at the top of the pad.
  Overlay({cx - 5.0f, -45.0f}, {cx + 5.0f, -35.0f}, roof, CityMaterial::Paving, {0.30f, 0.55f, 0.35f}, 0.02f);
  Overlay({cx - 2.0f, -42.0f}, {cx - 1.2f, -38.0f}, roof + 0.02f, CityMaterial::LaneWhite, kWhite, 0.01f);
  Overlay({cx + 1.2f, -42.0f}, {cx + 2.0f, -38.0f}, roof + 0.02f, CityMaterial::LaneWhite, kWhite, 0.01f);
  Overlay({cx - 1.2f, -40.4f}, {cx + 1.2f, -39.6f}, roof + 0.02f, CityMaterial::LaneWhite, kWhite, 0.01f);
  Overlay({cx + 0.0f, -61.0f}, {cx + 24.0f, -52.0f}, kSide, CityMaterial::Asphalt, kAsphalt, 0.02f);
  for (float x : {-130.0f, -86.0f}) Tree({x, -20.0f}, kSide, 1.2f);
  for (float x : {-104.0f, -98.0f})
    out_.parkedCars.push_back({"parked_ambulance_" + std::to_string(out_.parkedCars.size()),
                               CarModel::Van,
                               {{x, kSide + L::kCarLift, -56.5f}, 90.0f}});
}

// Placed with fixed world coordinates throughout; the block supplies just the paved area.
void CityGenerator::PoliceBlock(const CityBlock& b) {
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;
  Overlay(lo, hi, kSide, CityMaterial::Concrete, kConcreteColor);
  Building({156.0f, -36.0f}, {186.0f, -12.0f}, kSide, kSide + 12.0f, District::Blue, {0.36f, 0.46f, 0.66f},
           {0.75f, 0.88f, 1.0f}, "police_station");
  Deco(CityShape::Box, {164.0f, 9.0f, -11.98f}, {178.0f, 10.0f, -11.85f}, CityMaterial::Sign, {0.20f, 0.40f, 1.0f});
  Deco(CityShape::Box, {169.0f, 0.15f, -11.98f}, {173.0f, 3.0f, -11.85f}, CityMaterial::Door, {0.15f, 0.20f, 0.30f});
  // Garage with a ramp to its roof along its north wall.
  float gTop = kSide + 5.0f;
  Building({156.0f, -61.0f}, {186.0f, -48.6f}, kSide, gTop, District::Blue, {0.48f, 0.56f, 0.70f},
           {0.75f, 0.88f, 1.0f});
  // The ramp's middle is half its width, 1.3 m, north of the garage wall at -48.6, so its side
  // touches the wall. It climbs 5 m over the garage's full 30 m.
  Ramp({156.0f, kSide, -47.3f}, {186.0f, gTop, -47.3f}, 2.6f, CityMaterial::Metal, kMetalColor);
  // The last building is still the garage, since Ramp adds a solid but no building. Another
  // Building call in between would mark the wrong one.
  out_.buildings.back().roofAccess = true;
  roofSpots_.push_back({171.0f, gTop, -54.8f});
  // Parking lot.
  Overlay({189.0f, -61.0f}, {207.0f, -11.0f}, kSide, CityMaterial::Asphalt, kAsphalt, 0.02f);
  // Lines every 4 m from -60 to -12, and the cars stand midway between two of them: the one at -18
  // lies between -20 and -16.
  for (float z = -60.0f; z <= -12.0f; z += 4.0f)
    Overlay({192.0f, z - 0.06f}, {199.0f, z + 0.06f}, kSide + 0.02f, CityMaterial::LaneWhite, kWhite, 0.01f);
  for (float z : {-18.0f, -26.0f, -34.0f})
    out_.parkedCars.push_back({"parked_police_" + std::to_string(out_.parkedCars.size()),
                               CarModel::PoliceCar,
                               {{195.5f, kSide + L::kCarLift, z}, 270.0f}});
  // The -1 is filled in by Routes, which reaches this entry as policeSpawners[0]. It must stay the
  // first spawner added.
  out_.policeSpawners.push_back({"police_station", {200.0f, kSide, -46.0f}, -1});
}

// Made of separate walls instead of a call to Building, because the player walks in. x0 is 9 and
// x1 is 21; the z values are fixed. The rest of the block is filled with ordinary buildings at the
// end.
void CityGenerator::ShopBlock(const CityBlock& b) {
  glm::vec2 lo = b.min + L::kSidewalk, hi = b.max - L::kSidewalk;  // 9 .. 63
  Overlay(lo, hi, kSide, CityMaterial::Paving, kPavingColor);
  const glm::vec3 wall{0.55f, 0.16f, 0.14f};
  float x0 = lo.x, x1 = lo.x + 12.0f, z0 = 28.0f, z1 = 44.0f, top = 5.0f;
  Solid({x0, kSide, z1 - 0.4f}, {x1, top - 0.3f, z1}, SolidKind::Building, CityMaterial::Facade, wall);
  Solid({x0, kSide, z0}, {x1, top - 0.3f, z0 + 0.4f}, SolidKind::Building, CityMaterial::Facade, wall);
  Solid({x1 - 0.4f, kSide, z0 + 0.4f}, {x1, top - 0.3f, z1 - 0.4f}, SolidKind::Building, CityMaterial::Facade, wall);
  // The west side has no wall below 3.2 m: this piece is just the strip above the open front.
  Solid({x0, 3.2f, z0 + 0.4f}, {x0 + 0.4f, top - 0.3f, z1 - 0.4f}, SolidKind::Building, CityMaterial::Facade, wall);
  Solid({x0 - 0.3f, top - 0.3f, z0 - 0.3f}, {x1 + 0.3f, top, z1 + 0.3f}, SolidKind::Roof, CityMaterial::Roof,
        kRoofColor);
  Solid({x0 + 8.0f, kSide, z0 + 3.0f}, {x0 + 9.2f, 1.1f, z1 - 3.0f}, SolidKind::Prop, CityMaterial::Metal,
        {0.30f, 0.26f, 0.24f});
  Overlay({x0 + 0.4f, z0 + 0.4f}, {x1 - 0.4f, z1 - 0.4f}, kSide, CityMaterial::Paving, {0.35f, 0.32f, 0.30f}, 0.02f);
  for (float y : {1.05f, 1.85f})
    Deco(CityShape::Box, {x1 - 0.8f, y, z0 + 1.0f}, {x1 - 0.4f, y + 0.08f, z1 - 1.0f}, CityMaterial::Metal,
         kMetalColor);
  Deco(CityShape::Box, {x0 - 0.12f, 3.4f, z0 + 3.0f}, {x0 - 0.02f, 4.4f, z1 - 3.0f}, CityMaterial::Sign,
       {1.0f, 0.55f, 0.10f});
  // Recorded by hand, as Building was not used; without it the shop would be missing from the list
  // of buildings.
  CityBuilding shop;
  shop.min = {x0, z0};
  shop.max = {x1, z1};
  shop.base = kSide;
  shop.height = top;
  shop.district = District::Grey;
  shop.name = "weapon_shop";
  out_.buildings.push_back(shop);

  WeaponShop& s = out_.shop;
  // Covers the floor in front of the counter: x from 9.5 to 16.5, with the counter starting at 17,
  // and z from 28.6 to 43.4. Its bottom is at floor level.
  s.zone.center = {x0 + 4.0f, kSide + 1.5f, 0.5f * (z0 + z1)};
  s.zone.half = {3.5f, 1.5f, 0.5f * (z1 - z0) - 0.6f};
  float counterX = x0 + 8.6f;
  // The displayed weapons float 0.25 m above the counter's top at 1.1 and face west. Each camera
  // stands west of the counter at the same z as its display and looks east, so a display and its
  // camera have to move together.
  s.farDisplay = {{counterX, 1.35f, 34.0f}, 270.0f};
  s.nearDisplay = {{counterX, 1.35f, 38.0f}, 270.0f};
  s.farCamera = {{x0 + 5.0f, 1.9f, 34.0f}, 90.0f, 12.0f};
  s.nearCamera = {{x0 + 5.0f, 1.9f, 38.0f}, 90.0f, 12.0f};
  // Five columns of guns (two rows of places on each of two shelves: twenty, for the seventeen
  // firearms on sale), four of melee weapons.
  for (float y : {1.35f, 2.15f}) {
    // The lower shelf's places come first, running towards +z: guns at z 29.8 to 35.0 and melee
    // weapons at 37.6 to 41.5, so the two groups do not mix. Both heights are 0.22 m above a
    // shelf's top.
    for (int k = 0; k < 5; ++k) s.farRack.push_back({{x1 - 0.6f, y, z0 + 1.8f + 1.3f * k}, 270.0f});
    for (int k = 0; k < 4; ++k) s.nearRack.push_back({{x1 - 0.6f, y, z0 + 9.6f + 1.3f * k}, 270.0f});
  }

  // Three lots around the shop, each 4 m away from it. The edge bits leave out the sides that face
  // the shop or another lot, so no ramp has its foot there.
  FillLot({{x1 + 4.0f, lo.y}, hi, 2 | 4 | 8}, District::Grey);
  FillLot({lo, {x1, z0 - 4.0f}, 1 | 4}, District::Grey);
  FillLot({{lo.x, z1 + 4.0f}, {x1, hi.y}, 1 | 8}, District::Grey);
}

// ---------------------------------------------------------------------------------------------
// The east bank: quay, road, the walled military area, docks and a container yard.

void CityGenerator::EastBank() {
  Solid({kEastPlatformX, 0.0f, -kCityEdge}, {kMapMaxX, kSide, kCityEdge}, SolidKind::Platform, CityMaterial::Sidewalk,
        kSidewalkColor, true);
  Overlay({kEastPlatformX + 4.0f, -kCityEdge}, {kMapMaxX - 2.0f, kCityEdge}, kSide, CityMaterial::Concrete,
          kConcreteColor);
  const float bridges[2] = {L::StreetCenter(2), L::StreetCenter(4)};
  for (float z = -270.0f; z <= 270.0f; z += 36.0f) {
    bool nearBridge = std::abs(z - bridges[0]) < 9.0f || std::abs(z - bridges[1]) < 9.0f;
    // Lamps on both sides of the road, each left out where something passes: the western ones
    // within 9 m of a bridge street's centre, the eastern ones at the gate with 2 m to spare on
    // either side.
    if (!nearBridge) Lamp({kEastRoadX - L::kStreetHalf - 0.5f, z}, kSide, {1, 0});
    if (z < kGateMinZ - 2.0f || z > kGateMaxZ + 2.0f) Lamp({kEastPlatformX + 0.5f, z}, kSide, {-1, 0});
  }

  // Military area: walls with a gate facing the road.
  const float wh = kSide + 4.0f;
  auto wall = [&](glm::vec2 mn, glm::vec2 mx) {
    Solid({mn.x, kSide, mn.y}, {mx.x, wh, mx.y}, SolidKind::Wall, CityMaterial::Concrete, kKhaki);
  };
  // The west wall comes in two pieces with the gate between them. The walls are 1 m thick and
  // centred on the base's outline, and the north and south ones run 0.5 m past it to close the
  // corners.
  wall({kBaseMinX - 0.5f, kBaseMinZ}, {kBaseMinX + 0.5f, kGateMinZ});
  wall({kBaseMinX - 0.5f, kGateMaxZ}, {kBaseMinX + 0.5f, kBaseMaxZ});
  wall({kBaseMaxX - 0.5f, kBaseMinZ}, {kBaseMaxX + 0.5f, kBaseMaxZ});
  wall({kBaseMinX - 0.5f, kBaseMinZ - 0.5f}, {kBaseMaxX + 0.5f, kBaseMinZ + 0.5f});
  wall({kBaseMinX - 0.5f, kBaseMaxZ - 0.5f}, {kBaseMaxX + 0.5f, kBaseMaxZ + 0.5f});
  for (float z : {kGateMinZ, kGateMaxZ})
    Deco(CityShape::Box, {kBaseMinX - 0.9f, kSide, z - 0.4f}, {kBaseMinX + 0.9f, wh + 1.0f, z + 0.4f},
         CityMaterial::Concrete, {0.40f, 0.42f, 0.32f});
  Deco(CityShape::Box, {kBaseMinX - 0.3f, wh + 0.6f, kGateMinZ}, {kBaseMinX + 0.3f, wh + 1.0f, kGateMaxZ},
       CityMaterial::Sign, {0.9f, 0.2f, 0.1f});
  // Three layers above the concrete of the bank, each starting a centimetre higher than the one
  // below: the yard, the parade ground and its lines. At equal heights they would flicker.
  Overlay({kBaseMinX + 0.5f, kBaseMinZ + 0.5f}, {kBaseMaxX - 0.5f, kBaseMaxZ - 0.5f}, kSide + 0.01f,
          CityMaterial::Concrete, {0.50f, 0.50f, 0.44f});
  Overlay({380.0f, -96.0f}, {440.0f, -48.0f}, kSide + 0.02f, CityMaterial::Paving, {0.62f, 0.60f, 0.52f});
  for (float x = 384.0f; x <= 436.0f; x += 13.0f)
    Overlay({x - 0.1f, -94.0f}, {x + 0.1f, -50.0f}, kSide + 0.03f, CityMaterial::LaneWhite, kWhite, 0.01f);
  const Style& g = StyleOf(District::Green);
  Building({378.0f, -6.0f}, {408.0f, 8.0f}, kSide, kSide + 7.0f, District::Green, Pick(g.palette), g.window,
           "barracks");
  Building({378.0f, -30.0f}, {408.0f, -18.6f}, kSide, kSide + 7.0f, District::Green, Pick(g.palette), g.window);
  // Same arrangement as the police garage: the ramp's middle is 1.3 m from the wall at -18.6, and
  // the two lines after it rely on the barracks block being the last building added.
  Ramp({378.0f, kSide, -17.3f}, {408.0f, kSide + 7.0f, -17.3f}, 2.6f, CityMaterial::Metal, kMetalColor);
  out_.buildings.back().roofAccess = true;
  roofSpots_.push_back({393.0f, kSide + 7.0f, -24.3f});
  Building({420.0f, -30.0f}, {446.0f, 6.0f}, kSide, kSide + 12.0f, District::Green, {0.40f, 0.46f, 0.34f}, g.window,
           "headquarters");
  Building({420.0f, -170.0f}, {446.0f, -150.0f}, kSide, kSide + 7.0f, District::Green, Pick(g.palette), g.window);
  Building({410.0f, -140.0f}, {442.0f, -100.0f}, kSide, kSide + 10.0f, District::Green, {0.46f, 0.50f, 0.44f}, g.window,
           "hangar");
  for (glm::vec2 t : {glm::vec2(372, -176), glm::vec2(454, -176), glm::vec2(372, 16), glm::vec2(454, 16)}) {
    // The shaft is solid for 9 m; the cabin and its roof are decoration, so there is no floor to
    // stand on at cabin level other than the shaft's top.
    Solid({t.x - 2.0f, kSide, t.y - 2.0f}, {t.x + 2.0f, kSide + 9.0f, t.y + 2.0f}, SolidKind::Building,
          CityMaterial::Concrete, kKhaki);
    Deco(CityShape::Box, {t.x - 2.4f, kSide + 9.0f, t.y - 2.4f}, {t.x + 2.4f, kSide + 11.0f, t.y + 2.4f},
         CityMaterial::Metal, {0.35f, 0.38f, 0.30f});
    Deco(CityShape::Box, {t.x - 2.6f, kSide + 11.0f, t.y - 2.6f}, {t.x + 2.6f, kSide + 11.3f, t.y + 2.6f},
         CityMaterial::Roof, kRoofColor);
  }
  for (float x : {396.0f, 408.0f, 420.0f})
    out_.parkedCars.push_back({"parked_jeep_" + std::to_string(out_.parkedCars.size()),
                               CarModel::Jeep,
                               {{x, kSide + L::kCarLift, -72.0f}, 0.0f}});
  paradeRoute_ = PedestrianLoop("ped_parade", District::Green, {384.0f, -92.0f}, {436.0f, -52.0f}, kSide, true);
  // Runs 8 to 10 m inside the walls, which also takes it past the four corner towers.
  basePerimeterRoute_ = PedestrianLoop("ped_base", District::Green, {376.0f, -172.0f}, {448.0f, 12.0f}, kSide, false);

  // Docks: warehouses north of the base.
  FillLot({{364.0f, 64.0f}, {464.0f, 288.0f}, 1 | 2 | 4 | 8}, District::Purple);
  for (float z : {110.0f, 170.0f, 230.0f}) {
    CarModel m = rng_.Value() < 0.5f ? CarModel::Van : CarModel::StandAsideCar30;
    out_.parkedCars.push_back(
        {"parked_docks_" + std::to_string(out_.parkedCars.size()), m, {{362.5f, kSide + L::kCarLift, z}, 0.0f}});
  }
  quayRoute_ = PedestrianLoop("ped_quay", District::Purple, {341.5f, 64.0f}, {345.5f, 288.0f}, kSide, true);

  // Container yard in the south.
  const std::vector<glm::vec3> boxes = {{0.75f, 0.22f, 0.16f},
                                        {0.16f, 0.40f, 0.66f},
                                        {0.88f, 0.62f, 0.12f},
                                        {0.22f, 0.52f, 0.30f},
                                        {0.62f, 0.62f, 0.62f}};
  // Seven rows of nine stacks, each one to three containers high. A stack is a single box in a
  // single colour, with 2 m between stacks in a row and 11.5 m between rows.
  for (int r = 0; r <= 6; ++r) {
    float x = 372.0f + 14.0f * static_cast<float>(r);
    for (float z = -280.0f; z <= -216.0f; z += 8.0f) {
      int levels = rng_.Range(1, 4);
      Solid({x - 1.25f, kSide, z - 3.0f}, {x + 1.25f, kSide + 2.6f * static_cast<float>(levels), z + 3.0f},
            SolidKind::Prop, CityMaterial::Container, Jitter(Pick(boxes), 0.04f));
    }
  }
  out_.parkedCars.push_back({"parked_yard_" + std::to_string(out_.parkedCars.size()),
                             CarModel::Limusine,
                             {{362.5f, kSide + L::kCarLift, -250.0f}, 180.0f}});
  // Goes round the outside of the stacks, 4.75 m from the outer rows in x and 5 m from the ends in
  // z.
  yardRoute_ = PedestrianLoop("ped_yard", District::Black, {366.0f, -288.0f}, {462.0f, -208.0f}, kSide, true);
}

// ---------------------------------------------------------------------------------------------
// Routes.

int CityGenerator::PedestrianLoop(const std::string& name, District d, glm::vec2 min, glm::vec2 max, float y,
                                  bool clockwise) {
  // South-west, north-west, north-east, south-east: clockwise seen from above with z to the north.
  // The reversed list starts at the south-east corner.
  std::vector<glm::vec2> corners = {min, {min.x, max.y}, max, {max.x, min.y}};
  if (!clockwise) std::reverse(corners.begin(), corners.end());
  CityRoute r;
  r.name = name;
  r.kind = RouteKind::Pedestrian;
  r.district = d;
  for (size_t i = 0; i < 4; ++i) {
    glm::vec2 a = corners[i], e = corners[(i + 1) % 4];
    // Divides each side evenly into steps of at most 16 m. The park's side of 34 m gets three
    // steps of 11.33 m, and so twelve points for the loop.
    int n = std::max(1, static_cast<int>(std::ceil(glm::length(e - a) / 16.0f)));
    // k stops before n because the end of this side is the first point of the next. The loop is
    // closed by going from the last point back to the first, with no point stored twice.
    for (int k = 0; k < n; ++k) {
      glm::vec2 p = a + (e - a) * (static_cast<float>(k) / static_cast<float>(n));
      r.points.push_back({Round(p.x, 0.01f), y, Round(p.y, 0.01f)});
    }
  }
  out_.routes.push_back(r);
  return static_cast<int>(out_.routes.size()) - 1;
}

// Clockwise seen from above round the area west..east, south..north of street centres, in the lane
// next to the area: with right-hand traffic the area stays on the driver's right all the way.
int CityGenerator::CarLoop(const std::string& name, District d, float xw, float xe, float zs, float zn) {
  // The four values passed in are street centres. Moving every side inwards by the lane offset
  // puts the loop in the lane beside the area.
  const float o = L::kLaneOffset;
  std::vector<glm::vec2> corners = {{xw + o, zs + o}, {xw + o, zn - o}, {xe - o, zn - o}, {xe - o, zs + o}};
  CityRoute r;
  r.name = name;
  r.kind = RouteKind::Car;
  r.district = d;
  for (size_t i = 0; i < 4; ++i) {
    glm::vec2 a = corners[i], e = corners[(i + 1) % 4];
    int n = std::max(1, static_cast<int>(std::ceil(glm::length(e - a) / 24.0f)));
    for (int k = 0; k < n; ++k) {
      glm::vec2 p = a + (e - a) * (static_cast<float>(k) / static_cast<float>(n));
      r.points.push_back({Round(p.x, 0.01f), 0.0f, Round(p.y, 0.01f)});
    }
  }
  out_.routes.push_back(r);
  return static_cast<int>(out_.routes.size()) - 1;
}

// Adds the block loops, the traffic loops with their cars, and the police spawn points. Needs the
// block list and the station's spawner from Blocks; route numbers handed out earlier by the park,
// the plaza and the east bank stay valid because routes are only appended.
void CityGenerator::Routes() {
  for (const CityBlock& b : out_.blocks) {
    float in = 0.5f * L::kSidewalk;
    blockRoutes_[static_cast<size_t>(b.ix * L::kBlocks + b.iz)] =
        PedestrianLoop("ped_" + std::to_string(b.ix) + "_" + std::to_string(b.iz), b.district, b.min + in, b.max - in,
                       kSide, (b.ix + b.iz) % 2 == 0);
  }

  // Traffic loops: block rectangles by street index, the whole ring, and one over both bridges.
  struct Loop {
    const char* name;
    District d;
    // Block indices with both ends included: 0, 2 to 0, 3 goes round two blocks. The call below
    // adds 1 to the upper index to get the street on the far side.
    int ix0, iz0, ix1, iz1;
    std::vector<CarModel> cars;
  };
  const std::vector<Loop> loops = {
      {"car_red_sw", District::Red, 0, 0, 1, 1, {CarModel::Ferrari, CarModel::Taxi}},
      {"car_red_w", District::Red, 0, 2, 0, 3, {CarModel::Taxi}},
      {"car_red_s", District::Red, 2, 0, 4, 0, {CarModel::Ferrari}},
      {"car_yellow_nw", District::Yellow, 0, 6, 2, 7, {CarModel::StandAsideCar1, CarModel::StandAsideCar1}},
      {"car_yellow_w", District::Yellow, 0, 4, 1, 5, {CarModel::StandAsideCar1}},
      {"car_grey_downtown", District::Grey, 2, 2, 5, 5, {CarModel::Taxi, CarModel::Jeep, CarModel::Van}},
      {"car_grey_core", District::Grey, 3, 3, 3, 3, {CarModel::Van}},
      {"car_grey_n", District::Grey, 2, 5, 3, 5, {CarModel::Jeep}},
      {"car_blue", District::Blue, 6, 3, 7, 4, {CarModel::PoliceCar}},
      {"car_black", District::Black, 6, 0, 7, 2, {CarModel::Limusine, CarModel::Limusine}},
      {"car_purple_ne", District::Purple, 6, 5, 7, 7, {CarModel::StandAsideCar30}},
      {"car_purple_n", District::Purple, 4, 6, 5, 7, {CarModel::StandAsideCar30}},
      {"car_ring", District::Red, 0, 0, 7, 7, {CarModel::Taxi, CarModel::Van}},
  };
  auto addTraffic = [&](int route, const std::vector<CarModel>& cars) {
    // This reference holds because nothing is added to the routes inside the lambda; CarLoop has
    // already run by the time the index is passed in.
    const CityRoute& r = out_.routes[static_cast<size_t>(route)];
    int n = static_cast<int>(r.points.size());
    int k = rng_.Range(0, n);
    for (CarModel m : cars) {
      glm::vec3 p = r.points[static_cast<size_t>(k)], q = r.points[static_cast<size_t>((k + 1) % n)];
      TrafficSpawn t;
      t.name = "traffic_" + std::to_string(out_.trafficSpawns.size());
      t.car = m;
      // Each car stands on a route point and faces the next one; the modulo lets a car on the last
      // point face the first.
      t.pose = {p + glm::vec3(0, L::kCarLift, 0), YawOf({q.x - p.x, q.z - p.z})};
      t.route = route;
      out_.trafficSpawns.push_back(t);
      // With 16 points and three cars the step is 5, so from point 2 they stand at 2, 7 and 12.
      k = (k + n / static_cast<int>(cars.size())) % n;  // spread cars of one loop round it
    }
  };
  for (const Loop& l : loops)
    addTraffic(CarLoop(l.name, l.d, L::StreetCenter(l.ix0), L::StreetCenter(l.ix1 + 1), L::StreetCenter(l.iz0),
                       L::StreetCenter(l.iz1 + 1)),
               l.cars);
  // Built from streets rather than blocks, as its eastern side is the east road and its north and
  // south sides cross the two bridges.
  addTraffic(
      CarLoop("car_bridges", District::Grey, L::StreetCenter(7), kEastRoadX, L::StreetCenter(2), L::StreetCenter(4)),
      {CarModel::Van, CarModel::Jeep});

  // Police spawn points: mid-block in the lanes of x-running streets, where a car set down up to
  // 5 m either way along x still stands in its lane.
  CityRoute city;
  city.name = "police_spawns_city";
  city.kind = RouteKind::PoliceSpawns;
  city.district = District::Blue;
  for (int j : {1, 3, 5, 7})
    for (int ix : {0, 2, 4, 6}) {
      // Shifts every other street by one block: streets 1 and 5 use columns 0, 2, 4, 6 and streets
      // 3 and 7 use 1, 3, 5, 7. The sixteen points are spread out instead of lining up.
      int bx = ix + ((j / 2) % 2);
      float x = 0.5f * (L::StreetCenter(bx) + L::StreetCenter(bx + 1));
      // The lane changes from one point to the next along a street, so both driving directions are
      // served.
      float z = L::StreetCenter(j) + ((ix / 2) % 2 == 0 ? L::kLaneOffset : -L::kLaneOffset);
      city.points.push_back({x, 0.0f, z});
    }
  out_.routes.push_back(city);
  // Completes the entry that PoliceBlock left at -1. The array access needs that entry to exist,
  // so Blocks has to run before Routes.
  out_.policeSpawners[0].spawnPoints = static_cast<int>(out_.routes.size()) - 1;
  CityRoute east;
  east.name = "police_spawns_east";
  east.kind = RouteKind::PoliceSpawns;
  east.district = District::Blue;
  east.points = {
      {320.0f, 0.0f, L::StreetCenter(4) + L::kLaneOffset}, {320.0f, 0.0f, L::StreetCenter(2) - L::kLaneOffset},
      {252.0f, 0.0f, L::StreetCenter(6) - L::kLaneOffset}, {252.0f, 0.0f, L::StreetCenter(1) + L::kLaneOffset},
      {180.0f, 0.0f, L::StreetCenter(8) - L::kLaneOffset}, {180.0f, 0.0f, L::StreetCenter(0) + L::kLaneOffset}};
  out_.routes.push_back(east);
  out_.policeSpawners.push_back({"police_east", {362.0f, kSide, -40.0f}, static_cast<int>(out_.routes.size()) - 1});
}

// ---------------------------------------------------------------------------------------------
// Placement.

void CityGenerator::Placement() {
  // Pedestrian spawners: a few blocks of each district, plus the special loops.
  struct Want {
    District d;
    int blocks;
    std::vector<int> extraRoutes;
  };
  // The route members are copied into the table here, so Blocks and EastBank must have set them
  // already. The parade loop is listed twice to get two spawners. Green has no city blocks and
  // relies on these routes alone.
  const std::vector<Want> wants = {
      {District::Red, 5, {}},
      {District::Blue, 3, {}},
      {District::Yellow, 4, {}},
      {District::Green, 0, {paradeRoute_, paradeRoute_, basePerimeterRoute_}},
      {District::Grey, 4, {parkRoute_, plazaRoute_}},
      {District::Purple, 3, {quayRoute_}},
      {District::Black, 2, {yardRoute_}},
  };
  for (const Want& w : wants) {
    std::vector<int> candidates;
    for (const CityBlock& b : out_.blocks)
      if (b.district == w.d) candidates.push_back(blockRoutes_[static_cast<size_t>(b.ix * L::kBlocks + b.iz)]);
    // Each position from the end swaps with a random one at or before it, so every order can come
    // up. Taking the first few afterwards picks blocks without repeats.
    for (size_t i = candidates.size(); i > 1; --i)  // seeded shuffle
      std::swap(candidates[i - 1], candidates[static_cast<size_t>(rng_.Range(0, static_cast<int>(i)))]);
    // Takes what there is when a district has fewer blocks than asked for.
    std::vector<int> chosen(candidates.begin(), candidates.begin() + std::min<size_t>(w.blocks, candidates.size()));
    chosen.insert(chosen.end(), w.extraRoutes.begin(), w.extraRoutes.end());
    for (int route : chosen) {
      const CityRoute& r = out_.routes[static_cast<size_t>(route)];
      PedestrianSpawn s;
      s.name = std::string("ped_spawn_") + DistrictName(w.d) + "_" + std::to_string(out_.pedestrianSpawns.size());
      s.group = w.d;
      // Starts at a random point of the route itself, so the walkers do not first have to find
      // their way to it.
      s.position = r.points[static_cast<size_t>(rng_.Range(0, static_cast<int>(r.points.size())))];
      s.route = route;
      s.createNum = rng_.Range(1, 4);
      out_.pedestrianSpawns.push_back(s);
    }
  }

  // Mission givers and their points (sidewalks, walkways and quays; deliveries where cars can go).
  out_.missionGivers.push_back({"giver_plaza",
                                {{-36.0f, kSide, 16.0f}, 0.0f},
                                {2.0f, 1.5f, 2.0f},
                                {{36.0f, kSide, -53.0f},
                                 {-108.0f, kSide, -16.0f},
                                 {171.0f, kSide, -7.0f},
                                 {313.0f, kSide, 6.0f},
                                 {343.5f, kSide, 150.0f}},
                                {362.5f, kSide, 140.0f}});
  out_.missionGivers.push_back({"giver_docks",
                                {{343.5f, kSide, 30.0f}, 270.0f},
                                {2.0f, 1.5f, 2.0f},
                                {{366.0f, kSide, -230.0f},
                                 {362.0f, kSide, -72.0f},
                                 {313.0f, kSide, -150.0f},
                                 {7.0f, kSide, 36.0f},
                                 {-36.0f, kSide, 58.0f}},
                                {362.5f, kSide, 200.0f}});
  out_.missionGivers.push_back({"giver_suburbs",
                                {SidewalkPoint(0, 0, 2), 0.0f},
                                {2.0f, 1.5f, 2.0f},
                                {SidewalkPoint(1, 2, 1), SidewalkPoint(2, 0, 2), SidewalkPoint(0, 5, 0),
                                 SidewalkPoint(3, 1, 3), SidewalkPoint(1, 7, 0)},
                                {-88.0f, kSide, -56.5f}});

  // Placed pickups: fixed ones at landmarks, some on roofs a ramp reaches, some on sidewalks.
  const float hover = 0.5f;
  // Lifts the point by the hover height and numbers the name by the count so far, so callers pass
  // the height of the surface, be it sidewalk or roof.
  auto pickup = [&](PickupKind k, glm::vec3 p) {
    out_.pickups.push_back({std::string("pickup_") + PickupKindName(k) + "_" + std::to_string(out_.pickups.size()), k,
                            p + glm::vec3(0, hover, 0)});
  };
  pickup(PickupKind::Healthpack, {36.0f, kSide, -36.0f});
  pickup(PickupKind::Money, {53.0f, kSide, -19.0f});
  pickup(PickupKind::Bullets, {-24.0f, kSide, 36.0f});
  pickup(PickupKind::Healthpack, {-100.0f, kSide, -16.0f});
  pickup(PickupKind::Bullets, {198.0f, kSide, -50.0f});
  pickup(PickupKind::Bullets, {430.0f, kSide, -72.0f});
  pickup(PickupKind::Healthpack, {386.0f, kSide, -140.0f});
  pickup(PickupKind::Money, {343.5f, kSide, 250.0f});
  pickup(PickupKind::Money, {330.0f, kSide, 6.0f});
  pickup(PickupKind::Bullets, {310.0f, kSide, -150.0f});
  pickup(PickupKind::Money, {366.0f, kSide, -250.0f});
  // Works on a shuffled copy and takes up to five, money and bullets in turn. With fewer roofs
  // there are fewer pickups, and none at all is fine too.
  std::vector<glm::vec3> roofs = roofSpots_;
  for (size_t i = roofs.size(); i > 1; --i)
    std::swap(roofs[i - 1], roofs[static_cast<size_t>(rng_.Range(0, static_cast<int>(i)))]);
  for (size_t i = 0; i < std::min<size_t>(5, roofs.size()); ++i)
    pickup(i % 2 == 0 ? PickupKind::Money : PickupKind::Bullets, roofs[i]);
  for (int i = 0; i < 5; ++i) {
    int ix = rng_.Range(0, L::kBlocks), iz = rng_.Range(0, L::kBlocks), side = rng_.Range(0, 4);
    // The cast needs the kinds 0, 1 and 2 to exist. A spot may come up twice, as nothing checks
    // earlier ones.
    pickup(static_cast<PickupKind>(rng_.Range(0, 3)), SidewalkPoint(ix, iz, side));
  }
}

// Sets the start and respawn poses and the named places. Makes no random draws, so adding a
// landmark does not reshuffle the city, though it does remove trees and lamps close to it.
void CityGenerator::Landmarks() {
  out_.respawn = {{-108.0f, kSide, -24.0f}, 0.0f};
  out_.playerStart = {{-36.0f, kSide, 8.0f}, 0.0f};  // a clear run north across the plaza
  auto add = [&](const char* n, glm::vec3 p) {
    out_.landmarks.push_back({n, p});
    // Every landmark is also a spot to keep clear. Names that share a position, such as respawn
    // and hospital, merely list it twice.
    keepClear_.push_back({p.x, p.z});
  };
  add("start", out_.playerStart.position);
  add("respawn", out_.respawn.position);
  add("plaza", {-36.0f, kSide, 24.0f});
  add("park", {36.0f, kSide, -53.0f});
  add("hospital", out_.respawn.position);
  add("police_station", {171.0f, kSide, -7.0f});
  add("weapon_shop", {7.0f, kSide, 36.0f});
  add("military_base", {410.0f, kSide, -60.0f});
  add("bridge_north", {313.0f, kSide, 6.0f});
  add("bridge_south", {313.0f, kSide, L::StreetCenter(2) - 6.0f});
  add("docks", {343.5f, kSide, 150.0f});
  add("container_yard", {366.0f, kSide, -250.0f});
  add("district_red", SidewalkPoint(1, 1, 2));
  add("district_blue", SidewalkPoint(7, 4, 0));
  add("district_yellow", SidewalkPoint(1, 6, 2));
  add("district_green", {410.0f, kSide, -60.0f});
  add("district_grey", SidewalkPoint(3, 3, 2));
  add("district_purple", SidewalkPoint(6, 6, 2));
  add("district_black", SidewalkPoint(7, 1, 2));
}

// The order is part of the contract: Blocks and EastBank create routes, roof spots and the police
// spawner, Routes completes them and Placement reads them all. Changing it would also change the
// random sequence.
CityLayout CityGenerator::Run() {
  // The landmarks first: the props placed after them keep their surroundings clear.
  Landmarks();
  Terrain();
  Streets();
  Blocks();
  EastBank();
  Routes();
  Placement();
  // Hands the layout over without copying. out_ is left emptied or unspecified, and the other
  // lists keep their contents, so use a new generator for another city.
  return std::move(out_);
}

}  // namespace content::city
