/*
 * Builds cities from fixed seeds and measures the finished layout as plain data: its hash, shape,
 * river, routes and placements. LayoutFor keeps one layout per seed and hands it out as const, so
 * tests share it and a test that has to change a city works on a copy. Two helpers carry much of
 * the geometry: SolidAt asks whether a body at a point would stand inside something, and
 * OnWalkable asks whether there is ground at that point's height. Flat points are pairs of x and
 * z, so the y of a glm::vec2 is the world's z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "content/city/CityGenerator.h"
#include "content/city/CityLayout.h"

using namespace content::city;

namespace {

// The tests on a single seed also pick theirs from this list, so they reuse layouts already made.
// A seed added here runs through each loop over kSeeds.
const uint32_t kSeeds[] = {1, 2, 77, 40503};

// Generating is cheap, but several tests walk every seed: make each layout once.
const CityLayout& LayoutFor(uint32_t seed) {
  // A map does not move its entries when others are added, so the references handed out stay good
  // while later seeds are generated.
  static std::map<uint32_t, CityLayout> cache;
  auto it = cache.find(seed);
  if (it == cache.end()) it = cache.emplace(seed, CityLayout::Generate(seed)).first;
  return it->second;
}

// The index must be below the number of points; it is not checked here.
std::string Where(const CityRoute& r, size_t i) {
  const glm::vec3& p = r.points[i];
  return r.name + "[" + std::to_string(i) + "] (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
         std::to_string(p.z) + ")";
}

// A solid standing where a body would be at p, between heights from and to above it, widened
// sideways by margin (a body's radius).
const CitySolid* SolidAt(const CityLayout& l, glm::vec3 p, float from, float to, float margin) {
  // Returns the first hit in list order, as a pointer into the layout's own list, or null if the
  // place is free.
  for (const CitySolid& s : l.solids) {
    // A quick way past distant solids: half the box's diagonal covers it however it is turned. A
    // box with halves 3, 4 and 12 has a half diagonal of 13, so with a margin of 0.3 it is skipped
    // beyond 13.3 m along x or z.
    float reach = glm::length(s.box.half) + margin;
    if (std::abs(p.x - s.box.center.x) > reach || std::abs(p.z - s.box.center.z) > reach) continue;
    // The body is sampled each quarter of a metre: from 0.3 to 1.8 that is 7 heights. The small
    // allowance keeps the last one when the sum lands a rounding error above it. Equal bounds give
    // a single sample.
    for (float h = from; h <= to + 1e-4f; h += 0.25f) {
      // In the box's own axes a turned solid is as simple to test as a straight one, and the
      // absolute value folds both sides into one comparison. The margin widens x and z but not y,
      // so ground below the lowest sample does not count as an obstacle.
      glm::vec3 q = glm::abs(s.box.ToLocal(p + glm::vec3(0, h, 0)));
      if (q.x <= s.box.half.x + margin && q.y <= s.box.half.y && q.z <= s.box.half.z + margin) return &s;
    }
  }
  return nullptr;
}

bool OnWalkable(const CityLayout& l, glm::vec3 p, float tolerance = 0.02f) {
  // y is compared only when the lookup succeeded, and the height found must then agree with p.y
  // within the tolerance, above or below.
  float y = 0.0f;
  return l.WalkableHeightAt({p.x, p.z}, p.y, tolerance, y) && std::abs(y - p.y) <= tolerance;
}

// The top of any solid directly under p, within tolerance (roofs count: a ramp leads there).
bool OnSomeTop(const CityLayout& l, glm::vec3 p, float tolerance = 0.02f) {
  for (const CitySolid& s : l.solids) {
    // Min and Max describe the top face only of a box that is not turned, so tilted ramps and
    // turned solids are left out.
    if (!s.box.axisAligned()) continue;
    glm::vec3 mn = s.box.Min(), mx = s.box.Max();
    if (p.x >= mn.x && p.x <= mx.x && p.z >= mn.z && p.z <= mx.z && std::abs(mx.y - p.y) <= tolerance) return true;
  }
  return false;
}

}  // namespace

TEST(CityLayoutHash, SameSeedSameCityOtherSeedsDiffer) {
  std::set<uint64_t> seen;
  for (uint32_t seed : kSeeds) {
    // Both layouts are generated here and not taken from LayoutFor, which would hand back one
    // object to be compared with itself.
    uint64_t a = CityLayout::Generate(seed).Hash();
    EXPECT_EQ(a, CityLayout::Generate(seed).Hash()) << "seed " << seed;
    EXPECT_TRUE(seen.insert(a).second) << "seed " << seed << " repeats another seed's city";
  }
}

TEST(CityLayoutHash, CoversGeometryRoutesAndPlacements) {
  const CityLayout& base = LayoutFor(1);
  const uint64_t h = base.Hash();
  struct Case {
    const char* what;
    std::function<void(CityLayout&)> change;
  };
  // Each change touches one value of one part of the layout. The fixed indices also need seed 1 to
  // have enough entries, for example three pickups and a fourth route with two points.
  const Case cases[] = {
      {"solid moved 1 cm", [](CityLayout& l) { l.solids.back().box.center.x += 0.01f; }},
      {"deco recoloured", [](CityLayout& l) { l.decos.front().color.x *= 0.5f; }},
      {"route point moved", [](CityLayout& l) { l.routes[3].points[1].z += 0.01f; }},
      {"pedestrian spawn count", [](CityLayout& l) { l.pedestrianSpawns[0].createNum += 1; }},
      {"traffic spawn turned", [](CityLayout& l) { l.trafficSpawns[0].pose.yaw += 1.0f; }},
      {"parked car model", [](CityLayout& l) { l.parkedCars[0].car = CarModel::Ferrari; }},
      {"pickup moved", [](CityLayout& l) { l.pickups[2].position.y += 0.01f; }},
      {"mission point moved", [](CityLayout& l) { l.missionGivers[1].movePoints[2].x += 0.01f; }},
      {"shop display moved", [](CityLayout& l) { l.shop.nearDisplay.position.z += 0.01f; }},
      {"respawn turned", [](CityLayout& l) { l.respawn.yaw += 5.0f; }},
      {"landmark moved", [](CityLayout& l) { l.landmarks.back().position.x += 0.01f; }},
  };
  // Each case starts from a fresh copy, so an earlier change cannot hide one that the hash misses.
  for (const Case& c : cases) {
    CityLayout copy = base;
    c.change(copy);
    EXPECT_NE(copy.Hash(), h) << c.what;
  }
  // Below a millimetre nothing changes: the hash must not hang on a float's last bit.
  CityLayout copy = base;
  // This is a hundredth of a millimetre, against the whole centimetre that must count above.
  copy.solids[5].box.center.x += 1e-5f;
  EXPECT_EQ(copy.Hash(), h);
}

TEST(CityLayoutShape, BlocksExtentDistrictsAndLandmarks) {
  const CityLayout& l = LayoutFor(1);
  EXPECT_GE(l.blocks.size(), 64u);
  glm::vec3 size = l.ExtentMax() - l.ExtentMin();
  EXPECT_GE(size.x, 600.0f);
  EXPECT_GE(size.z, 600.0f);
  // The set gathers the districts that occur; the loop below then wants each value from 1 to 7.
  std::set<District> districts;
  for (const CityBlock& b : l.blocks) districts.insert(b.district);
  districts.insert(l.DistrictAt({410.0f, -60.0f}));  // the military area lies on the east bank
  for (int d = 1; d <= 7; ++d)
    EXPECT_TRUE(districts.count(static_cast<District>(d))) << DistrictName(static_cast<District>(d));

  for (const char* name : {"start", "respawn", "plaza", "park", "hospital", "police_station", "weapon_shop",
                           "military_base", "bridge_north", "bridge_south", "docks"}) {
    const Landmark* lm = l.FindLandmark(name);
    // Must stop the test, because the landmark is read right after.
    ASSERT_NE(lm, nullptr) << name;
    EXPECT_TRUE(OnWalkable(l, lm->position)) << name;
    // The samples start 0.2 m up, so the ground the landmark stands on is not taken for an
    // obstacle.
    EXPECT_EQ(SolidAt(l, lm->position, 0.2f, 1.8f, 0.3f), nullptr) << name << " stands inside something";
  }
  for (const char* name : {"hospital", "police_station", "weapon_shop", "barracks", "hangar"}) {
    bool found = false;
    for (const CityBuilding& b : l.buildings) found = found || b.name == name;
    EXPECT_TRUE(found) << name;
  }
}

// The follow camera sits about 5 m behind the player: at the start and at every landmark a
// teleport goes to, no lamp post, trunk or tree crown may stand in that circle.
TEST(CityLayoutShape, StartAndLandmarksAreClearOfThinProps) {
  const float r = CityGenerator::kClearRadius;
  // The radius comes from the generator itself, so without this bound the test would still pass if
  // someone shrank it below the camera's distance.
  ASSERT_GE(r, 5.5f);
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    size_t posts = 0, trunks = 0;
    for (const CitySolid& sd : l.solids) {
      // The comparison adds 1 or 0.
      posts += sd.kind == SolidKind::Post;
      trunks += sd.kind == SolidKind::Trunk;
    }
    // The city still has its street furniture elsewhere.
    EXPECT_GT(posts, 50u) << seed;
    EXPECT_GT(trunks, 20u) << seed;
    // A copy, because the player's start is added as a place of its own and the shared layout must
    // not change.
    std::vector<Landmark> places = l.landmarks;
    places.push_back({"playerStart", l.playerStart.position});
    for (const Landmark& lm : places) {
      const glm::vec2 at(lm.position.x, lm.position.z);
      for (const CitySolid& sd : l.solids) {
        if (sd.kind != SolidKind::Post && sd.kind != SolidKind::Trunk) continue;
        const glm::vec2 c(sd.box.center.x, sd.box.center.z);
        // Distances run from centre to centre on the ground plane; the thickness of the post or
        // trunk is not counted.
        EXPECT_GE(glm::distance(c, at), r) << "seed " << seed << ": a " << (sd.kind == SolidKind::Post ? "post" : "trunk")
                                           << " stands by " << lm.name;
      }
      // Crowns are decoration and not solids, so they need a pass of their own and are known by
      // their material.
      for (const CityDeco& d : l.decos) {
        if (d.material != CityMaterial::Foliage) continue;
        const glm::vec2 c(d.box.center.x, d.box.center.z);
        EXPECT_GE(glm::distance(c, at), r) << "seed " << seed << ": a tree crown hangs over " << lm.name;
      }
    }
  }
}

TEST(CityLayoutShape, BuildingsNeitherOverlapNorSitOnStreets) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    for (size_t i = 0; i < l.buildings.size(); ++i) {
      const CityBuilding& a = l.buildings[i];
      // height is a level like base, not a measure from it: a building on a base of 0.2 must reach
      // above 3.2.
      EXPECT_GT(a.height, a.base + 3.0f) << "seed " << seed << " building " << i;
      for (glm::vec2 c : {a.min, a.max, glm::vec2(a.min.x, a.max.y), glm::vec2(a.max.x, a.min.y)})
        EXPECT_FALSE(l.OnCarriageway(c)) << "seed " << seed << " building " << i;
      // Starting at i + 1 tests each pair once and never a building against itself.
      for (size_t j = i + 1; j < l.buildings.size(); ++j) {
        const CityBuilding& b = l.buildings[j];
        // The strict comparisons let buildings share a wall: if one ends at x = 20 and the next
        // begins at x = 20, they do not overlap.
        bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << "seed " << seed << " buildings " << i << " and " << j;
      }
    }
  }
}

TEST(CityLayoutShape, RoofsThatRampsReachAreClimbable) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    int access = 0, ramps = 0;
    for (const CityBuilding& b : l.buildings) access += b.roofAccess ? 1 : 0;
    for (const CitySolid& s : l.solids) {
      if (s.kind != SolidKind::Ramp) continue;
      ++ramps;
      // A ramp runs along its own z axis. That axis has length 1, so its y part is the sine of the
      // slope: 0.5 gives 30 degrees, just at the limit. The absolute value makes it no matter
      // which end is the higher.
      glm::vec3 along = s.box.rotation * glm::vec3(0, 0, 1);
      float slope = std::asin(std::abs(along.y)) * 57.29578f;
      EXPECT_LE(slope, 30.0f) << "seed " << seed;
    }
    EXPECT_GE(access, 3) << "seed " << seed;
    // At least as many, not exactly as many: ramps that lead to no roof, such as the slipways at
    // the river, are counted too.
    EXPECT_GE(ramps, access) << "seed " << seed;
  }
}

TEST(CityLayoutRiver, WaterBridgesAndAWayOut) {
  const CityLayout& l = LayoutFor(1);
  // The first piece is read next to start the bounds, so an empty list must stop here.
  ASSERT_FALSE(l.water.empty());
  // The pieces make one river from one map edge to the other, level everywhere.
  glm::vec3 wmin = l.water[0].box.Min(), wmax = l.water[0].box.Max();
  float covered = 0.0f;
  for (const CityWater& piece : l.water) {
    EXPECT_NEAR(piece.box.Max().y, wmax.y, 1e-4f);
    wmin = glm::min(wmin, piece.box.Min());
    wmax = glm::max(wmax, piece.box.Max());
    // half is half the extent, so this adds the piece's full length along z.
    covered += 2.0f * piece.box.half.z;
  }
  // The sum of the lengths must equal the span they cover. Two pieces of 100 m with a gap of 10 m
  // would give 200 against 210, and an overlap would make the sum the larger.
  EXPECT_NEAR(covered, wmax.z - wmin.z, 0.01f);
  EXPECT_NEAR(wmax.z - wmin.z, (l.ExtentMax() - l.ExtentMin()).z, 0.01f);
  // One box around the whole river, against which the decks are measured.
  CityBox w;
  w.center = 0.5f * (wmin + wmax);
  w.half = 0.5f * (wmax - wmin);
  float top = w.Max().y, bed = l.solids[static_cast<size_t>(l.groundSolid)].box.Max().y;
  // Someone standing on the riverbed is in reach of the fall check's water probe (1.5 m above
  // the feet, 2 m down), and the surface lies below the quays.
  EXPECT_GT(top - bed, 0.5f);
  // Deeper than this, the probe would start under the surface and could miss it.
  EXPECT_LE(top - bed, 1.5f);
  EXPECT_LT(top, 0.0f);
  int decks = 0, slipways = 0;
  for (const CitySolid& s : l.solids) {
    glm::vec3 mn = s.box.Min(), mx = s.box.Max();
    // A bridge deck must reach past both banks along x and have its underside above the water.
    if (s.kind == SolidKind::Deck && mn.x < w.Min().x && mx.x > w.Max().x && mn.y > top) ++decks;
    // A way out begins at the riverbed or below and ends at kerb height or above; the centimetre
    // allows for rounding.
    if (s.kind == SolidKind::Ramp && mn.y <= bed + 0.01f && mx.y >= CityLayout::kCurb - 0.01f) ++slipways;
  }
  EXPECT_EQ(decks, 2);
  EXPECT_GE(slipways, 2);
  int bridgeStreets = 0;
  for (const CityStreet& s : l.streets) bridgeStreets += s.bridge ? 1 : 0;
  EXPECT_EQ(bridgeStreets, 2);
}

TEST(CityLayoutRoutes, PointsStandClearOfEverySolid) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    for (const CityRoute& r : l.routes) {
      ASSERT_FALSE(r.points.empty()) << r.name;
      for (size_t i = 0; i < r.points.size(); ++i) {
        // From 0.3 to 1.8 m with a margin of 0.3: a standing body's height and radius, begun above
        // the ground so that a kerb underfoot does not count.
        const CitySolid* s = SolidAt(l, r.points[i], 0.3f, 1.8f, 0.3f);
        EXPECT_EQ(s, nullptr) << "seed " << seed << " " << Where(r, i) << " inside solid of kind "
                              << (s ? static_cast<int>(s->kind) : -1);
      }
    }
  }
}

TEST(CityLayoutRoutes, ConsecutivePointsSeeEachOther) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    for (const CityRoute& r : l.routes) {
      if (r.kind == RouteKind::PoliceSpawns) continue;  // spawn points, not a path
      for (size_t i = 0; i < r.points.size(); ++i) {
        const glm::vec3& a = r.points[i];
        // The remainder joins the last point to the first, since these routes are loops: with four
        // points, index 3 leads to index 0.
        const glm::vec3& b = r.points[(i + 1) % r.points.size()];
        // Three heights, so that a low wall and something that starts at chest height are both
        // noticed.
        for (float h : {0.5f, 1.0f, 1.5f}) {
          // Filled in by the call and used for the message, which prints -1 when there is no solid
          // to name.
          const CitySolid* s = nullptr;
          EXPECT_FALSE(l.SegmentBlocked(a, b, h, &s)) << "seed " << seed << " " << Where(r, i) << " to next at +" << h
                                                      << " m, blocked by kind " << (s ? static_cast<int>(s->kind) : -1);
        }
      }
    }
  }
}

TEST(CityLayoutRoutes, CarLoopsKeepToTheirLaneWithRightHandTraffic) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    int loops = 0;
    for (const CityRoute& r : l.routes) {
      if (r.kind != RouteKind::Car) continue;
      ++loops;
      ASSERT_GE(r.points.size(), 4u) << r.name;
      for (size_t i = 0; i < r.points.size(); ++i) {
        glm::vec3 a = r.points[i], b = r.points[(i + 1) % r.points.size()];
        glm::vec2 a2{a.x, a.z}, b2{b.x, b.z};
        float len = glm::length(b2 - a2);
        // The length is divided by below, so two points in one place must stop the test.
        ASSERT_GT(len, 0.5f) << Where(r, i);
        // A car is about 2 m wide: its whole width stays on the carriageway all along.
        for (float t = 0.0f; t <= len; t += 1.0f)
          ASSERT_TRUE(l.OnCarriageway(a2 + (b2 - a2) * (t / len), 1.0f)) << Where(r, i) << " at " << t << " m";
        // Driving on the right: the lane lies to the right of the centre line of its street.
        glm::vec2 d = (b2 - a2) / len, right{d.y, -d.x}, mid = 0.5f * (a2 + b2);
        // The lane is judged at the middle of the stretch; the carriageway check above covers its
        // length.
        bool found = false;
        for (const CityStreet& s : l.streets) {
          // Streets run along x (axis 0) or along z (axis 1). A stretch within about 8 degrees of
          // an axis counts as running along it.
          bool alongX = std::abs(d.x) > 0.99f, alongZ = std::abs(d.y) > 0.99f;
          // The right direction is not enough, because parallel streets share it; the street must
          // also contain the middle of the stretch.
          if (!((s.axis == 0 && alongX) || (s.axis == 1 && alongZ)) || !s.Contains(mid)) continue;
          // The point of the centre line level with the middle, so that only the sideways offset
          // is left.
          glm::vec2 center = s.axis == 0 ? glm::vec2(mid.x, s.centerline) : glm::vec2(s.centerline, mid.y);
          // The sign matters here. Driving towards +z, right is +x, so the lane lies at the centre
          // line plus kLaneOffset; driving back towards -z, right is -x and it lies at the centre
          // line minus kLaneOffset. A car on the left would give the negative value.
          EXPECT_NEAR(glm::dot(mid - center, right), CityLayout::kLaneOffset, 0.01f) << Where(r, i);
          found = true;
          break;
        }
        EXPECT_TRUE(found) << Where(r, i) << " runs along no street";
      }
    }
    EXPECT_GE(loops, 10);
  }
}

TEST(CityLayoutRoutes, PedestrianLoopsStayOnWalkwaysInOneDistrict) {
  const CityLayout& l = LayoutFor(77);
  int loops = 0;
  for (const CityRoute& r : l.routes) {
    if (r.kind != RouteKind::Pedestrian) continue;
    ++loops;
    for (size_t i = 0; i < r.points.size(); ++i) {
      const glm::vec3& p = r.points[i];
      EXPECT_TRUE(OnWalkable(l, p)) << Where(r, i);
      EXPECT_FALSE(l.OnCarriageway({p.x, p.z})) << Where(r, i);
      // A loop's district is checked at its points, not on the stretches between them.
      EXPECT_EQ(l.DistrictAt({p.x, p.z}), r.district) << Where(r, i);
    }
  }
  EXPECT_GE(loops, 64);
}

TEST(CityLayoutPlacement, SpawnersStandWhereTheyBelong) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    std::set<District> groups;
    for (const PedestrianSpawn& s : l.pedestrianSpawns) {
      groups.insert(s.group);
      // A negative index would turn into a huge one in the cast on the next line.
      ASSERT_GE(s.route, 0);
      const CityRoute& r = l.routes[static_cast<size_t>(s.route)];
      EXPECT_EQ(r.kind, RouteKind::Pedestrian) << s.name;
      EXPECT_EQ(l.DistrictAt({s.position.x, s.position.z}), s.group) << s.name;
      EXPECT_GE(s.createNum, 1);
      EXPECT_LE(s.createNum, 3);
      // Spawned pedestrians land within a metre of the spawner: all of that must be clear.
      for (glm::vec3 off : {glm::vec3(0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(-1, 0, -1)}) {
        // The offsets are the corners of a square of 1 m on the negative x and z side of the
        // spawner.
        EXPECT_TRUE(OnWalkable(l, s.position + off)) << s.name;
        EXPECT_EQ(SolidAt(l, s.position + off, 0.3f, 1.8f, 0.3f), nullptr) << s.name;
      }
    }
    // A group without a spawner in some seed would leave its district without pedestrians, so the
    // seven are counted per seed.
    EXPECT_EQ(groups.size(), 7u) << "seed " << seed;

    for (const TrafficSpawn& t : l.trafficSpawns) {
      const CityRoute& r = l.routes[static_cast<size_t>(t.route)];
      ASSERT_EQ(r.kind, RouteKind::Car) << t.name;
      // Cars are placed kCarLift above the road, while the route's points lie on it; the lift has
      // to come off before the two can be compared.
      glm::vec3 ground = t.pose.position - glm::vec3(0, CityLayout::kCarLift, 0);
      // The number of points stands for "not found", as no valid index reaches it.
      size_t k = r.points.size();
      for (size_t i = 0; i < r.points.size(); ++i)
        if (glm::length(r.points[i] - ground) < 0.01f) k = i;
      ASSERT_LT(k, r.points.size()) << t.name << " is not on its route";
      // The car must face the point after its own, and from the last point that is the first one
      // again.
      glm::vec3 next = r.points[(k + 1) % r.points.size()];
      glm::vec3 facing = t.pose.Rotation() * glm::vec3(0, 0, 1);
      // A dot product above 0.999 allows a turn of about 2.5 degrees.
      EXPECT_GT(glm::dot(facing, glm::normalize(next - ground)), 0.999f) << t.name;
    }

    for (const ParkedCar& c : l.parkedCars) {
      glm::vec3 ground = c.pose.position - glm::vec3(0, CityLayout::kCarLift, 0);
      glm::quat q = c.pose.Rotation();
      // The middle and the four corners of a footprint 2 m wide and 4.5 m long, turned with the
      // car.
      for (glm::vec3 corner : {glm::vec3(0), glm::vec3(1, 0, 2.25f), glm::vec3(-1, 0, 2.25f), glm::vec3(1, 0, -2.25f),
                               glm::vec3(-1, 0, -2.25f)}) {
        glm::vec3 p = ground + q * corner;
        // The corners are taken at the height of the car's middle, so the tolerance is ten times
        // the usual one, to allow for ground that lies a little higher or lower there.
        EXPECT_TRUE(OnWalkable(l, p, 0.2f)) << c.name;
        // No margin: the corners already stand for the car's width.
        EXPECT_EQ(SolidAt(l, p, 0.3f, 1.5f, 0.0f), nullptr) << c.name;
      }
    }
  }
}

TEST(CityLayoutPlacement, PoliceSpawnPointsLeaveRoomAlongX) {
  const CityLayout& l = LayoutFor(2);
  ASSERT_GE(l.policeSpawners.size(), 1u);
  for (const PoliceSpawner& p : l.policeSpawners) {
    ASSERT_GE(p.spawnPoints, 0) << p.name;
    const CityRoute& r = l.routes[static_cast<size_t>(p.spawnPoints)];
    EXPECT_EQ(r.kind, RouteKind::PoliceSpawns);
    // Without a point the loop below would pass without having checked anything.
    ASSERT_FALSE(r.points.empty());
    // A police car is set down up to 5 m either way along x from its point.
    for (const glm::vec3& s : r.points)
      for (int k = -5; k <= 4; ++k) EXPECT_TRUE(l.OnCarriageway({s.x + k, s.z}, 1.0f)) << p.name << " k=" << k;
  }
}

TEST(CityLayoutPlacement, MissionsPickupsShopAndRespawn) {
  for (uint32_t seed : kSeeds) {
    const CityLayout& l = LayoutFor(seed);
    ASSERT_GE(l.missionGivers.size(), 3u);
    for (const MissionGiver& g : l.missionGivers) {
      EXPECT_TRUE(OnWalkable(l, g.pose.position)) << g.name;
      EXPECT_GE(g.movePoints.size(), 3u) << g.name;
      for (const glm::vec3& p : g.movePoints) {
        EXPECT_TRUE(OnWalkable(l, p)) << g.name;
        EXPECT_EQ(SolidAt(l, p, 0.3f, 1.8f, 0.3f), nullptr) << g.name;
      }
      EXPECT_TRUE(OnWalkable(l, g.deliveryPoint)) << g.name;
      // The margin of 2 m in place of 0.3 keeps room for a car and not just for a person.
      EXPECT_EQ(SolidAt(l, g.deliveryPoint, 0.3f, 1.8f, 2.0f), nullptr) << g.name << " delivery has no room for a car";
    }
    ASSERT_GE(l.pickups.size(), 10u);
    for (const PlacedPickup& p : l.pickups) {
      // A pickup floats half a metre above what it lies on.
      glm::vec3 ground = p.position - glm::vec3(0, 0.5f, 0);
      // The top of a solid is asked for and not walkable ground, because a pickup may lie on a
      // roof.
      EXPECT_TRUE(OnSomeTop(l, ground)) << p.name;
      EXPECT_EQ(SolidAt(l, ground, 0.1f, 1.0f, 0.2f), nullptr) << p.name;
    }

    const CityBuilding* shop = nullptr;
    for (const CityBuilding& b : l.buildings)
      if (b.name == "weapon_shop") shop = &b;
    ASSERT_NE(shop, nullptr);
    // The shop's min and max are flat points, so their y is compared with z. Heights are bounded
    // by the roof alone. The pointer must have passed the assertion above before this is called.
    auto inside = [&](glm::vec3 p) {
      return p.x > shop->min.x && p.x < shop->max.x && p.z > shop->min.y && p.z < shop->max.y && p.y < shop->height;
    };
    EXPECT_TRUE(inside(l.shop.zone.center));
    for (const CityPose* cam : {&l.shop.farCamera, &l.shop.nearCamera}) EXPECT_TRUE(inside(cam->position));
    // Each camera looks at its display spot.
    for (auto [cam, spot] :
         {std::pair{&l.shop.farCamera, &l.shop.farDisplay}, std::pair{&l.shop.nearCamera, &l.shop.nearDisplay}}) {
      glm::vec3 look = cam->Rotation() * glm::vec3(0, 0, 1);
      // Above 0.95 means that the display is within about 18 degrees of the middle of the view.
      EXPECT_GT(glm::dot(look, glm::normalize(spot->position - cam->position)), 0.95f);
      EXPECT_TRUE(inside(spot->position));
    }
    EXPECT_GE(l.shop.farRack.size(), 2u);
    EXPECT_GE(l.shop.nearRack.size(), 2u);

    const Landmark* hospital = l.FindLandmark("hospital");
    ASSERT_NE(hospital, nullptr);
    // Whoever respawns comes back in sight of the hospital: 10 m at most, measured in three
    // dimensions.
    EXPECT_LT(glm::length(l.respawn.position - hospital->position), 10.0f);
    EXPECT_TRUE(OnWalkable(l, l.respawn.position));
    EXPECT_TRUE(OnWalkable(l, l.playerStart.position));
    // A slightly wider body than at the landmarks, 0.4 m against 0.3, so there is room to turn at
    // both places.
    EXPECT_EQ(SolidAt(l, l.respawn.position, 0.2f, 1.8f, 0.4f), nullptr);
    EXPECT_EQ(SolidAt(l, l.playerStart.position, 0.2f, 1.8f, 0.4f), nullptr);
  }
}

TEST(CityLayoutPlacement, TriggerZonesAreNamedOnceAndTouchNoSolidCore) {
  const CityLayout& l = LayoutFor(1);
  std::set<std::string> names;
  for (const CityZone& z : l.TriggerZones()) {
    // A set refuses a name it already holds, so a second zone of that name shows here.
    EXPECT_TRUE(names.insert(z.name).second) << z.name;
    // A zone's centre is open space, so whoever walks in reaches it.
    EXPECT_EQ(SolidAt(l, z.box.center, 0.0f, 0.0f, 0.0f), nullptr) << z.name;
  }
  // The loop would also pass on an empty list; this makes sure that at least the shop's zone was
  // in it.
  EXPECT_TRUE(names.count("shop"));
}
