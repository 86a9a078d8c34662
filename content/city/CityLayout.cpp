/*
 * Turns a seed into a finished layout through CityGenerator and answers questions about that
 * layout: names for its enums, box geometry, a content hash, lookups by name, ground and line
 * tests, and the list of trigger zones. The queries are const and scan the layout's lists afresh
 * on each call, with nothing cached, so their cost grows with those lists. They lean on CityBox
 * for geometry: Min and Max give world bounds for quick rejection, ToLocal gives the exact test
 * for rotated boxes. Ground-plane points are vec2 values whose y holds world z.
 */
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityGenerator.h"
#include "engine/core/Mathf.h"

namespace content::city {

const char* DistrictName(District d) {
  switch (d) {
    case District::Red:
      return "red";
    case District::Blue:
      return "blue";
    case District::Yellow:
      return "yellow";
    case District::Green:
      return "green";
    case District::Grey:
      return "grey";
    case District::Purple:
      return "purple";
    case District::Black:
      return "black";
    case District::None:
      break;
  }
  return "none";
}

const char* MaterialName(CityMaterial m) {
  // Indexed by the enum's number, so the order must follow CityMaterial. The assert below checks
  // the count alone; two swapped names would still compile.
  static const char* const names[] = {"asphalt", "sidewalk",  "grass",      "paving",   "concrete",  "riverbed",
                                      "water",   "laneWhite", "laneYellow", "facade",   "roof",      "window",
                                      "door",    "trunk",     "foliage",    "lampPost", "lampLight", "metal",
                                      "stone",   "sign",      "container"};
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(CityMaterial::Count));
  size_t i = static_cast<size_t>(m);
  return i < static_cast<size_t>(CityMaterial::Count) ? names[i] : "?";
}

const char* CarModelName(CarModel m) {
  switch (m) {
    case CarModel::Ferrari:
      return "Ferrari";
    case CarModel::Jeep:
      return "Jeep";
    case CarModel::PoliceCar:
      return "PoliceCar";
    case CarModel::StandAsideCar1:
      return "StandAsideCar1";
    case CarModel::StandAsideCar30:
      return "StandAsideCar30";
    case CarModel::Taxi:
      return "Taxi";
    case CarModel::Van:
      return "Van";
    case CarModel::Limusine:
      return "Limusine";
  }
  return "?";
}

const char* PickupKindName(PickupKind k) {
  switch (k) {
    case PickupKind::Money:
      return "Money";
    case PickupKind::Healthpack:
      return "Healthpack";
    case PickupKind::Bullets:
      return "Bullets";
  }
  return "?";
}

// ---- CityBox ----

glm::vec3 CityBox::Min() const {
  if (axisAligned()) return center - half;
  glm::mat3 r = glm::mat3_cast(rotation);
  // Each rotated axis adds its absolute share to the world extent. A box with half (3, 1, 1)
  // turned 90 degrees about y gets ext (1, 1, 3): its long side now lies along z.
  glm::vec3 ext = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  return center - ext;
}

glm::vec3 CityBox::Max() const {
  if (axisAligned()) return center + half;
  glm::mat3 r = glm::mat3_cast(rotation);
  glm::vec3 ext = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  return center + ext;
}

glm::vec3 CityBox::ToLocal(const glm::vec3& p) const { return glm::inverse(rotation) * (p - center); }

bool CityBox::Contains(const glm::vec3& p, float margin) const {
  // Taking absolute values folds the box onto one corner, so three comparisons cover six faces.
  // The margin grows the box along its own axes, not the world's.
  glm::vec3 l = glm::abs(ToLocal(p));
  return l.x <= half.x + margin && l.y <= half.y + margin && l.z <= half.z + margin;
}

glm::quat CityPose::Rotation() const {
  // The right-hand factor acts first: pitch about x, then yaw about the upright axis. Swapped, the
  // yaw would turn about a tilted axis and the pose would roll.
  return engine::Mathf::AngleAxis(yaw, {0, 1, 0}) * engine::Mathf::AngleAxis(pitch, {1, 0, 0});
}

// ---- CityLayout ----

CityLayout CityLayout::Generate(uint32_t seed) { return CityGenerator(seed).Run(); }

// groundSolid is an index into solids; a negative one means no ground, and both extents collapse
// to the origin.
glm::vec3 CityLayout::ExtentMin() const {
  return groundSolid >= 0 ? solids[static_cast<size_t>(groundSolid)].box.Min() : glm::vec3(0.0f);
}

glm::vec3 CityLayout::ExtentMax() const {
  return groundSolid >= 0 ? solids[static_cast<size_t>(groundSolid)].box.Max() : glm::vec3(0.0f);
}

namespace {

// FNV-1a over millimetre-rounded values, so the hash does not hang on the last bit of a float.
class Hasher {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 1099511628211ull;
    }
  }
  // Every integer goes in as eight bytes, whatever its original width, in the machine's own byte
  // order.
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // 1.2341 and 1.2344 both become 1234 and hash alike; 1.2346 becomes 1235. Colours and quaternion
  // parts are rounded to thousandths the same way.
  void Float(float f) { Int(static_cast<int64_t>(std::llround(static_cast<double>(f) * 1000.0))); }
  void Vec(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Vec(const glm::vec2& v) {
    Float(v.x);
    Float(v.y);
  }
  void Quat(const glm::quat& q) {
    Float(q.w);
    Float(q.x);
    Float(q.y);
    Float(q.z);
  }
  void Str(const std::string& s) {
    // The length goes first so that neighbouring strings can't run together: "ab", "c" and "a",
    // "bc" hash differently.
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  void Box(const CityBox& b) {
    Vec(b.center);
    Vec(b.half);
    Quat(b.rotation);
  }
  void Pose(const CityPose& p) {
    Vec(p.position);
    Float(p.yaw);
    Float(p.pitch);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

// Order counts: the same elements in another sequence give another hash, as does any change to the
// order of the steps below. A new layout field affects the result only once it is added here.
uint64_t CityLayout::Hash() const {
  Hasher h;
  h.Int(static_cast<int64_t>(solids.size()));
  for (const CitySolid& s : solids) {
    h.Box(s.box);
    // Packs three fields into one number without overlap: material times 2 plus the walkable bit
    // stays below 256. Kind 1, material 3, walkable gives 256 + 6 + 1 = 263.
    h.Int(static_cast<int>(s.kind) * 256 + static_cast<int>(s.material) * 2 + (s.walkable ? 1 : 0));
    h.Vec(s.color);
  }
  h.Int(static_cast<int64_t>(decos.size()));
  for (const CityDeco& d : decos) {
    h.Box(d.box);
    h.Int(static_cast<int>(d.shape) * 256 + static_cast<int>(d.material));
    h.Vec(d.color);
  }
  for (const CityWater& w : water) h.Box(w.box);
  for (const CityStreet& s : streets) {
    h.Vec(s.min);
    h.Vec(s.max);
    h.Int(s.axis + (s.bridge ? 2 : 0));
  }
  for (const CityRoute& r : routes) {
    h.Str(r.name);
    // Kind and district stay apart as long as district numbers are below 16.
    h.Int(static_cast<int>(r.kind) * 16 + static_cast<int>(r.district));
    h.Int(static_cast<int64_t>(r.points.size()));
    for (const glm::vec3& p : r.points) h.Vec(p);
  }
  for (const PedestrianSpawn& s : pedestrianSpawns) {
    h.Str(s.name);
    h.Int(static_cast<int>(s.group));
    h.Vec(s.position);
    h.Int(s.route);
    h.Int(s.createNum);
  }
  for (const TrafficSpawn& s : trafficSpawns) {
    h.Str(s.name);
    h.Int(static_cast<int>(s.car));
    h.Pose(s.pose);
    h.Int(s.route);
  }
  for (const ParkedCar& c : parkedCars) {
    h.Str(c.name);
    h.Int(static_cast<int>(c.car));
    h.Pose(c.pose);
  }
  for (const PoliceSpawner& p : policeSpawners) {
    h.Str(p.name);
    h.Vec(p.position);
    h.Int(p.spawnPoints);
  }
  for (const MissionGiver& g : missionGivers) {
    h.Str(g.name);
    h.Pose(g.pose);
    h.Vec(g.zoneHalf);
    for (const glm::vec3& p : g.movePoints) h.Vec(p);
    h.Vec(g.deliveryPoint);
  }
  for (const PlacedPickup& p : pickups) {
    h.Str(p.name);
    h.Int(static_cast<int>(p.kind));
    h.Vec(p.position);
  }
  h.Box(shop.zone);
  for (const CityPose* p : {&shop.farCamera, &shop.farDisplay, &shop.nearCamera, &shop.nearDisplay}) h.Pose(*p);
  for (const CityPose& p : shop.farRack) h.Pose(p);
  for (const CityPose& p : shop.nearRack) h.Pose(p);
  h.Pose(respawn);
  h.Pose(playerStart);
  for (const Landmark& l : landmarks) {
    h.Str(l.name);
    h.Vec(l.position);
  }
  return h.value();
}

// Exact, case-sensitive match; with duplicate names the first wins. The pointer refers into this
// layout's own list, so it must not outlive the layout.
const Landmark* CityLayout::FindLandmark(std::string_view name) const {
  for (const Landmark& l : landmarks)
    if (l.name == name) return &l;
  return nullptr;
}

const CityRoute* CityLayout::FindRoute(std::string_view name) const {
  for (const CityRoute& r : routes)
    if (r.name == name) return &r;
  return nullptr;
}

District CityLayout::DistrictAt(glm::vec2 xz) const {
  if (xz.x < 300.0f) {
    // Streets belong to the block whose centre is nearest.
    int ix = std::clamp(static_cast<int>(std::floor((xz.x - StreetCenter(0)) / kPitch)), 0, kBlocks - 1);
    // The clamp hands points beyond the grid's edge to the nearest outer block.
    int iz = std::clamp(static_cast<int>(std::floor((xz.y - StreetCenter(0)) / kPitch)), 0, kBlocks - 1);
    for (const CityBlock& b : blocks)
      if (b.ix == ix && b.iz == iz) return b.district;
    return District::None;
  }
  if (xz.x < 340.0f) return District::None;  // the river
  // Both limits are exclusive: at x 350, z 58 is still Green and 58.1 is Purple.
  if (xz.y > 58.0f) return District::Purple;
  if (xz.y < -202.0f) return District::Black;
  return District::Green;
}

bool CityLayout::OnCarriageway(glm::vec2 xz, float margin) const {
  // The point and the four points `margin` away along the axes: streets meet end to end and
  // cross, so each has to lie on some street, not all on one.
  const glm::vec2 probes[5] = {xz, xz + glm::vec2(margin, 0), xz - glm::vec2(margin, 0), xz + glm::vec2(0, margin),
                               xz - glm::vec2(0, margin)};
  for (const glm::vec2& p : probes) {
    bool on = false;
    for (const CityStreet& s : streets) on = on || s.Contains(p);
    if (!on) return false;
  }
  return true;
}

// Finds the highest walkable top at xz that is no more than `reach` above aboveY. With tops at 0,
// 0.15 and 12, aboveY 1 and reach 0.5, the limit is 1.5, so y becomes 0.15. There is no lower
// limit, and rotated boxes are left out. When nothing fits, y keeps the caller's value.
bool CityLayout::WalkableHeightAt(glm::vec2 xz, float aboveY, float reach, float& y) const {
  bool found = false;
  for (const CitySolid& s : solids) {
    if (!s.walkable || !s.box.axisAligned()) continue;
    glm::vec3 mn = s.box.Min(), mx = s.box.Max();
    if (xz.x < mn.x || xz.x > mx.x || xz.y < mn.z || xz.y > mx.z) continue;
    if (mx.y > aboveY + reach) continue;
    // `found` is tested first because y holds whatever the caller left there until the first hit.
    if (!found || mx.y > y) y = mx.y;
    found = true;
  }
  return found;
}

// Tests the segment from a to b, both ends raised by heightAbove, against every solid until one is
// hit. The blocker is the first hit in list order, not the one nearest to a, and is left unset
// when the way is free. Touching a face counts as a hit.
bool CityLayout::SegmentBlocked(const glm::vec3& a, const glm::vec3& b, float heightAbove,
                                const CitySolid** blocker) const {
  glm::vec3 p = a + glm::vec3(0, heightAbove, 0), q = b + glm::vec3(0, heightAbove, 0);
  glm::vec3 smin = glm::min(p, q), smax = glm::max(p, q);
  for (const CitySolid& s : solids) {
    // The half diagonal bounds the box in any rotation, so this check drops far solids before the
    // costlier Min and Max.
    float reach = glm::length(s.box.half);
    if (smax.x < s.box.center.x - reach || smin.x > s.box.center.x + reach || smax.z < s.box.center.z - reach ||
        smin.z > s.box.center.z + reach)
      continue;
    glm::vec3 mn = s.box.Min(), mx = s.box.Max();
    if (smax.x < mn.x || smin.x > mx.x || smax.y < mn.y || smin.y > mx.y || smax.z < mn.z || smin.z > mx.z) continue;
    // Slab test in the box's own frame.
    glm::vec3 lp = s.box.ToLocal(p), lq = s.box.ToLocal(q);
    glm::vec3 d = lq - lp;
    float t0 = 0.0f, t1 = 1.0f;
    bool hit = true;
    for (int i = 0; i < 3 && hit; ++i) {
      // Parallel to this pair of faces, the division below would blow up; the segment can only hit
      // if it already lies between them. A zero-length segment takes this branch on all three axes
      // and becomes a point-in-box test.
      if (std::abs(d[i]) < 1e-9f) {
        if (lp[i] < -s.box.half[i] || lp[i] > s.box.half[i]) hit = false;
        continue;
      }
      // Fractions of the segment at which it meets the two faces. With half 1, lp -3 and d 4 they
      // are 0.5 and 1. A negative d reverses them, hence the swap.
      float e0 = (-s.box.half[i] - lp[i]) / d[i], e1 = (s.box.half[i] - lp[i]) / d[i];
      if (e0 > e1) std::swap(e0, e1);
      // t0 to t1 is the stretch inside all slabs so far; once it is empty, the segment misses the
      // box.
      t0 = std::max(t0, e0);
      t1 = std::min(t1, e1);
      if (t0 > t1) hit = false;
    }
    if (hit) {
      if (blocker) *blocker = &s;
      return true;
    }
  }
  return false;
}

std::vector<CityZone> CityLayout::TriggerZones() const {
  std::vector<CityZone> zones;
  // The second vector is a half size, so each pickup gets a cube 1.2 m wide centred on its
  // position.
  for (const PlacedPickup& p : pickups) zones.push_back({p.name, {p.position, glm::vec3(0.6f)}});
  for (const MissionGiver& g : missionGivers) {
    // Raised by its half height so the zone stands on the giver's position instead of being half
    // sunk. The move and delivery zones below are lifted likewise: 2 up with half height 2 spans 0
    // to 4 m above the point.
    zones.push_back({g.name, {g.pose.position + glm::vec3(0, g.zoneHalf.y, 0), g.zoneHalf}});
    for (size_t i = 0; i < g.movePoints.size(); ++i)
      zones.push_back(
          {g.name + "_point_" + std::to_string(i), {g.movePoints[i] + glm::vec3(0, 2, 0), {2.5f, 2, 2.5f}}});
    zones.push_back({g.name + "_delivery", {g.deliveryPoint + glm::vec3(0, 2.5f, 0), {5, 2.5f, 5}}});
  }
  zones.push_back({"shop", shop.zone});
  return zones;
}

}  // namespace content::city
