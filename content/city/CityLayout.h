#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace content::city {

// Colour groups as the game numbers them (a pedestrian's group is its district's).
enum class District : uint8_t { None = 0, Red = 1, Blue = 2, Yellow = 3, Green = 4, Grey = 5, Purple = 6, Black = 7 };
const char* DistrictName(District d);

// What a surface is made of; the scene turns each into one material.
enum class CityMaterial : uint8_t {
  Asphalt,
  Sidewalk,
  Grass,
  Paving,
  Concrete,
  Riverbed,
  Water,
  LaneWhite,
  LaneYellow,
  Facade,  // coloured per building from its district's palette
  Roof,
  Window,  // emissive strips
  Door,
  Trunk,
  Foliage,
  LampPost,
  LampLight,  // emissive
  Metal,
  Stone,
  Sign,       // emissive signs (hospital cross, shop sign, police light)
  Container,  // coloured per stack
  Count
};
const char* MaterialName(CityMaterial m);

enum class CityShape : uint8_t { Box, Cylinder, Sphere, Cone };

// An oriented box in world space (metres): centre, half sizes and rotation.
struct CityBox {
  glm::vec3 center{0.0f};
  glm::vec3 half{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  bool axisAligned() const { return rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
  // Axis-aligned bounds of the rotated box.
  glm::vec3 Min() const;
  glm::vec3 Max() const;
  // The point in the box's own frame.
  glm::vec3 ToLocal(const glm::vec3& p) const;
  bool Contains(const glm::vec3& p, float margin = 0.0f) const;
};

// Something solid: a static collider on the default layer, a mesh, and input to the navmesh.
enum class SolidKind : uint8_t { Ground, Land, Platform, Deck, Building, Roof, Ramp, Wall, Prop, Trunk, Post };
// Thin props the follow camera looks past instead of being pulled in front of: lamp posts and tree
// trunks. They still stop characters, cars and bullets.
inline bool CameraSeesThrough(SolidKind k) { return k == SolidKind::Post || k == SolidKind::Trunk; }

struct CitySolid {
  CityBox box;
  SolidKind kind = SolidKind::Prop;
  CityMaterial material = CityMaterial::Concrete;
  glm::vec3 color{1.0f};
  bool walkable = false;  // its top is baked into the navmesh (streets, sidewalks, plazas, park)
};

// Drawn only: markings, windows, foliage, lamp heads, grass and paving on top of platforms.
struct CityDeco {
  CityShape shape = CityShape::Box;
  CityBox box;
  CityMaterial material = CityMaterial::Paving;
  glm::vec3 color{1.0f};
};

// Water volume on the water layer: a trigger whose top is the surface.
struct CityWater {
  CityBox box;
};

// A carriageway rectangle (streets, intersections, bridges). axis 0 runs along x, 1 along z.
struct CityStreet {
  glm::vec2 min{0.0f};  // (x, z)
  glm::vec2 max{0.0f};
  int axis = 0;
  float centerline = 0.0f;  // z of an x street, x of a z street
  bool bridge = false;
  bool Contains(glm::vec2 p, float margin = 0.0f) const {
    return p.x >= min.x + margin && p.x <= max.x - margin && p.y >= min.y + margin && p.y <= max.y - margin;
  }
};

enum class BlockKind : uint8_t { Buildings, Park, Plaza, Hospital, PoliceStation, ShopBlock };
struct CityBlock {
  int ix = 0, iz = 0;
  glm::vec2 min{0.0f}, max{0.0f};  // including its sidewalk ring
  District district = District::None;
  BlockKind kind = BlockKind::Buildings;
};

struct CityBuilding {
  glm::vec2 min{0.0f}, max{0.0f};  // footprint (x, z)
  float base = 0.0f;
  float height = 0.0f;  // roof top, world y
  District district = District::None;
  bool roofAccess = false;  // a ramp leads up to its roof
  std::string name;         // landmark buildings only
};

enum class RouteKind : uint8_t { Pedestrian, Car, PoliceSpawns };
// A waypoint loop: after the last point comes the first.
struct CityRoute {
  std::string name;
  RouteKind kind = RouteKind::Pedestrian;
  District district = District::None;
  std::vector<glm::vec3> points;
};

// A position and a heading (degrees; 0 faces +z, 90 faces +x).
struct CityPose {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  float pitch = 0.0f;  // camera poses look down by this much
  glm::quat Rotation() const;
};

// The game's car models by their catalogue numbers.
enum class CarModel : int {
  Ferrari = 0,
  Jeep = 2,
  PoliceCar = 3,
  StandAsideCar1 = 6,
  StandAsideCar30 = 7,
  Taxi = 9,
  Van = 11,
  Limusine = 12
};
const char* CarModelName(CarModel m);

enum class PickupKind : uint8_t { Money, Healthpack, Bullets };
const char* PickupKindName(PickupKind k);

struct PedestrianSpawn {
  std::string name;
  District group = District::Grey;
  glm::vec3 position{0.0f};
  int route = -1;  // index into routes
  int createNum = 1;
};
struct TrafficSpawn {
  std::string name;
  CarModel car = CarModel::Taxi;
  CityPose pose;  // in the lane, facing the route's next point, lifted for the car to settle
  int route = -1;
};
struct ParkedCar {
  std::string name;
  CarModel car = CarModel::Taxi;
  CityPose pose;
};
struct PoliceSpawner {
  std::string name;
  glm::vec3 position{0.0f};
  int spawnPoints = -1;  // route of kind PoliceSpawns
};
struct MissionGiver {
  std::string name;
  CityPose pose;
  glm::vec3 zoneHalf{2.0f};
  std::vector<glm::vec3> movePoints;  // points to reach, in order
  glm::vec3 deliveryPoint{0.0f};      // where delivered cars are brought
};
struct PlacedPickup {
  std::string name;
  PickupKind kind = PickupKind::Money;
  glm::vec3 position{0.0f};
};
struct WeaponShop {
  CityBox zone;                    // the trigger zone that shows the shop buttons
  CityPose farCamera, farDisplay;  // ranged list: camera pose, display spot
  CityPose nearCamera, nearDisplay;
  std::vector<CityPose> farRack, nearRack;  // where the items stand in the scenery
};
// A trigger zone on layer 2 as the scene builds it.
struct CityZone {
  std::string name;
  CityBox box;
};

struct Landmark {
  std::string name;
  glm::vec3 position{0.0f};
};

// The whole city as plain data, made from a seed. Same seed, same city, bit for bit; the scene,
// the navmesh bake and the tests all read this one record.
class CityLayout {
 public:
  // Street grid: 9 x 9 streets around 8 x 8 blocks.
  static constexpr int kBlocks = 8;
  static constexpr float kPitch = 72.0f;      // street centre to street centre
  static constexpr float kStreetHalf = 5.0f;  // carriageway: one lane each way
  static constexpr float kLaneOffset = 2.5f;  // lane centre from the centre line
  static constexpr float kSidewalk = 4.0f;
  static constexpr float kCurb = 0.15f;  // sidewalk top above the street
  static constexpr float kWaterSurface = -1.5f;
  static constexpr float kRiverbed = -2.7f;
  static constexpr float kCarLift = 0.5f;  // car spawns start this far above the road
  static float StreetCenter(int i) { return -288.0f + kPitch * static_cast<float>(i); }

  static CityLayout Generate(uint32_t seed);

  uint32_t seed = 0;

  std::vector<CitySolid> solids;
  std::vector<CityDeco> decos;
  std::vector<CityWater> water;
  std::vector<CityStreet> streets;
  std::vector<CityBlock> blocks;
  std::vector<CityBuilding> buildings;
  std::vector<CityRoute> routes;

  // Placement data: everything the population, missions and shop are placed by.
  std::vector<PedestrianSpawn> pedestrianSpawns;
  std::vector<TrafficSpawn> trafficSpawns;
  std::vector<ParkedCar> parkedCars;
  std::vector<PoliceSpawner> policeSpawners;
  std::vector<MissionGiver> missionGivers;
  std::vector<PlacedPickup> pickups;
  WeaponShop shop;
  CityPose respawn;  // at the hospital
  CityPose playerStart;

  std::vector<Landmark> landmarks;

  // Index of the ground slab in solids; its box is the map extent.
  int groundSolid = -1;
  glm::vec3 ExtentMin() const;
  glm::vec3 ExtentMax() const;

  // Hash of geometry, routes and placements (positions to the millimetre).
  uint64_t Hash() const;

  // Look-ups.
  const Landmark* FindLandmark(std::string_view name) const;
  const CityRoute* FindRoute(std::string_view name) const;
  District DistrictAt(glm::vec2 xz) const;
  // True when the point lies on a carriageway with at least `margin` to spare either way along x
  // and z (a car's half width).
  bool OnCarriageway(glm::vec2 xz, float margin = 0.0f) const;
  // Highest walkable top under the point (within `reach` above it), or false.
  bool WalkableHeightAt(glm::vec2 xz, float aboveY, float reach, float& y) const;
  // True when a solid stands in the way of the segment a-b raised by heightAbove; `blocker` names
  // the first one found.
  bool SegmentBlocked(const glm::vec3& a, const glm::vec3& b, float heightAbove,
                      const CitySolid** blocker = nullptr) const;
  // The trigger zones the scene puts on layer 2 (pickups, mission givers and points, the shop).
  std::vector<CityZone> TriggerZones() const;
};

}  // namespace content::city
