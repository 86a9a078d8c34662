/*
 * Bakes small box levels and checks path, sample, nearest-edge, raycast and debug-edge queries
 * against positions worked out from the rectangles below. A parameterised test first calls
 * Level(), which bakes into the fixture's mesh_ with the current settings, then queries the mesh
 * it returns. Expected positions beside walls and ledges are a box coordinate shifted by Radius(),
 * so they follow the baked agent radius. The suite runs with one tile and with small tiles, and
 * both have to meet the same expectations. The last test queries a mesh that was never baked.
 */
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavTestLevels.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshSettings;
using engine::NavPath;
using engine::NavPathStatus;
using navtest::Rect;

namespace {

constexpr Rect kLevel{0, 0, 20, 20};
constexpr Rect kLBlock{0, 6, 14, 20};       // fills the L's inside: walking from (2,3) to (17,18) bends at (14,6)
constexpr Rect kWall{10, 2, 11, 18};        // a free-standing wall with room to walk round both ends
constexpr Rect kBuilding{8, 8, 12, 12};
// Baking widens the 10 m gap between x = 20 and x = 30 by the radius on both sides, so the two
// floors are separate walkable areas.
constexpr Rect kIsland{30, 0, 40, 20};

struct TileCase {
  const char* name;
  NavMeshSettings settings;
};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class NavMeshQueries : public ::testing::TestWithParam<TileCase> {
protected:
  // Bakes a local geometry into mesh_. A fatal ASSERT can't be used in a function that returns a
  // value, so a failed bake is reported and the test runs on with the mesh as it is.
  NavMesh& Level(void (*build)(engine::NavInputGeometry&)) {
    engine::NavInputGeometry g;
    build(g);
    EXPECT_TRUE(mesh_.Bake(g, GetParam().settings)) << mesh_.LastBake().error;
    return mesh_;
  }
  float Radius() const { return GetParam().settings.agentRadius; }

  NavMesh mesh_;
};

void LLevel(engine::NavInputGeometry& g) {
  navtest::AddFloor(g, kLevel);
  navtest::AddSolid(g, kLBlock, 3.0f);
}
void WallLevel(engine::NavInputGeometry& g) {
  navtest::AddFloor(g, kLevel);
  navtest::AddSolid(g, kWall, 3.0f);
}
void BuildingLevel(engine::NavInputGeometry& g) {
  navtest::AddFloor(g, kLevel);
  navtest::AddSolid(g, kBuilding, 10.0f);
}
void IslandLevel(engine::NavInputGeometry& g) {
  navtest::AddFloor(g, kLevel);
  navtest::AddFloor(g, kIsland);
}

TEST_P(NavMeshQueries, PathBendsRoundTheWallKeepingTheRadius) {
  NavMesh& mesh = Level(LLevel);
  const glm::vec3 from(2, 0, 3), to(17, 0, 18);
  NavPath path;
  ASSERT_TRUE(mesh.CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_LT(navtest::HorizontalDistance(path.corners.front(), from), 0.05f);
  EXPECT_LT(navtest::HorizontalDistance(path.corners.back(), to), 0.05f);

  // The bend is at the block's corner, pulled out by the radius and no further than a cell or two;
  // no corner and no stretch between corners comes inside the radius.
  const float slack = 1e-3f;
  bool bendsAtCorner = false;
  // Skips both ends, which are the start and the target. Writing i + 1 < size() avoids size() - 1,
  // which would wrap round for an empty path.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    const glm::vec3& c = path.corners[i];
    const float d = navtest::DistanceToRect(c, kLBlock);
    EXPECT_GE(d, Radius() - slack) << "corner " << i << " at " << c.x << ", " << c.z;
    EXPECT_LE(d, Radius() + 0.5f) << "corner " << i << " at " << c.x << ", " << c.z;
    // With a radius of 0.5, a bend at (14.5, 5.5) is 0.71 from both the block and its corner (14,
    // 6), inside both limits.
    if (navtest::HorizontalDistance(c, {14, 0, 6}) < 1.0f) bendsAtCorner = true;
  }
  EXPECT_TRUE(bendsAtCorner);
  // A line between two clear corners can still cut the block, so the stretches are sampled too,
  // first and last included.
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i)
    EXPECT_GE(navtest::SegmentDistanceToRect(path.corners[i], path.corners[i + 1], kLBlock), Radius() - slack)
        << "segment " << i;
}

TEST_P(NavMeshQueries, PointInsideBuildingSamplesToNearestStreetPoint) {
  NavMesh& mesh = Level(BuildingLevel);
  const float r = Radius();
  struct Case {
    glm::vec3 point;
    float maxDistance;
    bool found;
    glm::vec3 expected;  // where found
  };
  // Distance is measured in 3D, so height counts: (3, 8, 3) is 8 above its own mesh point, out of
  // reach at 5 and found at 9. For (9, 1, 10) and a radius of 0.5 the way out is 1.5 across and 1
  // down, sqrt(3.25) = 1.80, more than the 1 allowed in the third case.
  const Case cases[] = {
      {{9, 1, 10}, 5, true, {8 - r, 0, 10}},    // 1 m inside the west wall: out through it
      {{10, 1, 11.5f}, 5, true, {10, 0, 12 + r}},  // nearer the north wall
      {{9, 1, 10}, 1, false, {}},               // the street is 1.8 m away
      {{3, 0, 3}, 0.5f, true, {3, 0, 3}},       // already on the street
      {{3, 8, 3}, 5, false, {}},                // high above it
      {{3, 8, 3}, 9, true, {3, 0, 3}},
      {{30, 0, 10}, 5, false, {}},              // off the level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << c.point.x << ", " << c.point.y << ", " << c.point.z
                                      << " within " << c.maxDistance);
    NavMeshHit hit;
    ASSERT_EQ(mesh.SamplePosition(c.point, c.maxDistance, hit), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.15f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.15f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-3f);
    EXPECT_LE(hit.distance, c.maxDistance);
  }
}

TEST_P(NavMeshQueries, ClosestEdgeIsTheWallPulledInByTheRadius) {
  NavMesh& mesh = Level(WallLevel);
  const float r = Radius();
  struct Case {
    glm::vec3 point;
    glm::vec3 edge;
    glm::vec3 normal;
  };
  // Normals point from the edge into the walkable area. In the last case z = 19.2 is 0.8 - r from
  // the ledge's edge and 1.2 - r from the one at the wall's end, so the ledge is nearer by 0.4
  // whatever the radius.
  const Case cases[] = {
      {{8, 0, 10}, {10 - r, 0, 10}, {-1, 0, 0}},  // 2 m west of the wall
      {{13, 0, 9}, {11 + r, 0, 9}, {1, 0, 0}},    // 2 m east of it
      {{1.5f, 0, 10}, {r, 0, 10}, {1, 0, 0}},     // near the level's west ledge
      {{10.5f, 0, 19.2f}, {10.5f, 0, 20 - r}, {0, 0, -1}},  // past the wall's end, near the north ledge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << c.point.x << ", " << c.point.z);
    NavMeshHit hit;
    ASSERT_TRUE(mesh.FindClosestEdge(c.point, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.distance, navtest::HorizontalDistance(c.point, c.edge), 0.12f);
    EXPECT_NEAR(hit.position.x, c.edge.x, 0.12f);
    EXPECT_NEAR(hit.position.z, c.edge.z, 0.12f);
    // A dot product over 0.98 allows about 11 degrees of error, and stands for an angle only
    // because the length is checked to be 1.
    EXPECT_GT(glm::dot(hit.normal, c.normal), 0.98f) << hit.normal.x << ", " << hit.normal.z;
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
  }
  NavMeshHit hit;
  EXPECT_FALSE(mesh.FindClosestEdge({10.5f, 0, 10}, hit)) << "inside the wall is off the mesh";
  EXPECT_FALSE(hit.hit);
}

// A path corner sits on the mesh boundary, so its nearest edge is at distance 0; the normal must
// still point into the walkable area, as the path follower pushes corners out along it.
TEST_P(NavMeshQueries, ClosestEdgeOfAPathCornerPointsAwayFromTheWall) {
  NavMesh& mesh = Level(LLevel);
  NavPath path;
  ASSERT_TRUE(mesh.CalculatePath({2, 0, 3}, {17, 0, 18}, path));
  ASSERT_GE(path.corners.size(), 3u);
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    const glm::vec3& corner = path.corners[i];
    NavMeshHit edge;
    ASSERT_TRUE(mesh.FindClosestEdge(corner, edge));
    EXPECT_LT(edge.distance, 0.05f);
    ASSERT_NEAR(glm::length(edge.normal), 1.0f, 1e-4f);
    // Take a corner at (14.5, 5.5) with a normal of +x: the push gives (15.25, 5.5) and the
    // distance to the block grows from 0.71 to 1.35. A normal of -x would give (13.75, 5.5) and
    // shrink it to 0.5.
    const glm::vec3 pushed = edge.position + edge.normal * 0.75f;
    EXPECT_GT(navtest::DistanceToRect(pushed, kLBlock), navtest::DistanceToRect(corner, kLBlock) + 0.3f);
    NavMeshHit onMesh;
    EXPECT_TRUE(mesh.SamplePosition(pushed, 0.1f, onMesh)) << "pushed corner left the mesh";
  }
}

TEST_P(NavMeshQueries, UnreachableIslandGivesPartialPath) {
  NavMesh& mesh = Level(IslandLevel);
  NavPath path;
  // A partial path still returns true, so a caller has to read the status to learn whether the
  // target is reached.
  ASSERT_TRUE(mesh.CalculatePath({5, 0, 10}, {35, 0, 10}, path));
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  ASSERT_GE(path.corners.size(), 2u);
  // It ends on the near shore, as close to the target as the mainland gets.
  EXPECT_NEAR(path.corners.back().x, 20 - Radius(), 0.15f);
  EXPECT_NEAR(path.corners.back().z, 10, 0.3f);

  ASSERT_TRUE(mesh.CalculatePath({32, 0, 5}, {38, 0, 15}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete) << "the island itself is walkable";
}

// The ends snap onto the mesh only within the query extents (0.5 m across, 3 m up and down):
// a target farther off fails the path, and the caller samples instead.
TEST_P(NavMeshQueries, PathEndsSnapOnlyWithinTheQueryExtents) {
  NavMesh& mesh = Level(IslandLevel);
  const float edge = 20 - Radius();
  struct Case {
    glm::vec3 to;
    NavPathStatus status;
  };
  // At edge + 0.3 the path ends about 0.3 short of the target, which the 0.35 limit below allows;
  // edge + 0.8 is past the 0.5 extent. A height of 2.5 is within the 3 m extent, 4.0 is not.
  const Case cases[] = {
      {{edge + 0.3f, 0, 10}, NavPathStatus::Complete},
      {{edge + 0.8f, 0, 10}, NavPathStatus::Invalid},
      {{25, 0, 10}, NavPathStatus::Invalid},  // in the gap
      {{10, 2.5f, 10}, NavPathStatus::Complete},
      {{10, -2.5f, 10}, NavPathStatus::Complete},
      {{10, 4.0f, 10}, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to " << c.to.x << ", " << c.to.y << ", " << c.to.z);
    NavPath path;
    path.corners.assign(3, glm::vec3(1.0f));  // stale corners must not survive a failure
    EXPECT_EQ(mesh.CalculatePath({5, 0, 10}, c.to, path), c.status != NavPathStatus::Invalid);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPathStatus::Invalid) {
      EXPECT_TRUE(path.corners.empty());
    } else {
      EXPECT_LT(navtest::HorizontalDistance(path.corners.back(), c.to), 0.35f);
      EXPECT_NEAR(path.corners.back().y, 0.0f, 0.2f) << "the end is on the mesh, not at the target";
    }
  }
  NavPath path;
  EXPECT_FALSE(mesh.CalculatePath({25, 0, 10}, {5, 0, 10}, path)) << "a start off the mesh fails too";
}

// The path follower's fallback: no path to a target off the mesh, so it samples the nearest
// mesh point within 5 units and walks straight there; 3 units off is found, 6 is not.
TEST_P(NavMeshQueries, TargetOffTheMeshFailsThePathButSamplesWithinRange) {
  NavMesh& mesh = Level(WallLevel);
  const float edge = 20 - Radius();
  struct Case {
    float offMesh;
    bool sampled;
  };
  for (const Case c : {Case{3, true}, Case{6, false}}) {
    SCOPED_TRACE(::testing::Message() << c.offMesh << " units off the mesh");
    const glm::vec3 target(edge + c.offMesh, 0, 10);
    NavPath path;
    EXPECT_FALSE(mesh.CalculatePath({15, 0, 10}, target, path));
    NavMeshHit hit;
    ASSERT_EQ(mesh.SamplePosition(target, 5, hit), c.sampled);
    if (c.sampled) {
      // Target and nearest point share z = 10, so the gap in x is nearly the whole distance; a
      // mesh height 0.2 off would add less than 0.01 to 3.
      EXPECT_NEAR(hit.distance, c.offMesh, 0.05f);
    }
  }
}

TEST_P(NavMeshQueries, RaycastStopsAtTheWallOrReachesTheTarget) {
  NavMesh& mesh = Level(WallLevel);
  const float r = Radius();
  NavMeshHit hit;
  // Raycast returns true when the ray is stopped, so here true is not the clear case. From x = 5
  // the ray ends at the wall's margin, 10 - r, after 5 - r: 4.5 for a radius of 0.5.
  ASSERT_TRUE(mesh.Raycast({5, 0, 10}, {15, 0, 10}, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 10 - r, 0.12f);
  EXPECT_NEAR(hit.position.z, 10, 0.05f);
  EXPECT_NEAR(hit.distance, 5 - r, 0.12f);
  EXPECT_GT(glm::dot(hit.normal, glm::vec3(-1, 0, 0)), 0.98f);

  // The same hit is reused, so a clear ray has to reset the flag and report the target as its
  // position.
  EXPECT_FALSE(mesh.Raycast({5, 0, 5}, {5, 0, 15}, hit)) << "along the wall, nothing in the way";
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.x, 5, 1e-3f);
  EXPECT_NEAR(hit.position.z, 15, 1e-3f);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);

  EXPECT_TRUE(mesh.Raycast({25, 0, 10}, {5, 0, 10}, hit)) << "a start off the mesh is stopped at once";
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_P(NavMeshQueries, DebugEdgesOutlineTheWalkableArea) {
  NavMesh& mesh = Level(WallLevel);
  const float r = Radius();
  const std::vector<engine::NavDebugEdge> edges = mesh.DebugEdges();
  ASSERT_FALSE(edges.empty());
  std::set<std::tuple<int, int, int, int>> seen;
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  int boundary = 0;
  for (const engine::NavDebugEdge& e : edges) {
    for (const glm::vec3& p : {e.a, e.b}) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      EXPECT_GE(navtest::DistanceToRect(p, kWall), r - 1e-3f) << "edge point inside the wall's margin";
    }
    // Each edge once, whichever way round.
    auto key = [](const glm::vec3& p) { return std::make_pair(int(std::lround(p.x * 100)), int(std::lround(p.z * 100))); };
    // Keys are x and z in whole centimetres, (9.5, 2) giving (950, 200), and the smaller end goes
    // first, so an edge and its reverse make one key and the second insert fails.
    auto ka = key(e.a), kb = key(e.b);
    if (kb < ka) std::swap(ka, kb);
    EXPECT_TRUE(seen.insert({ka.first, ka.second, kb.first, kb.second}).second) << "edge drawn twice";
    if (e.boundary) ++boundary;
  }
  EXPECT_GT(boundary, 0);
  EXPECT_LT(boundary, static_cast<int>(edges.size())) << "inner edges are drawn too";
  EXPECT_NEAR(lo.x, r, 0.05f);
  EXPECT_NEAR(lo.z, r, 0.05f);
  EXPECT_NEAR(hi.x, 20 - r, 0.05f);
  EXPECT_NEAR(hi.z, 20 - r, 0.05f);
}

TEST_P(NavMeshQueries, BadPointsFailWithoutHarm) {
  NavMesh& mesh = Level(WallLevel);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec3 good(5, 0, 10);
  // NaN and infinities, then finite values so large that squaring them overflows a float.
  const glm::vec3 bad[] = {{nan, 0, 10}, {5, inf, 10}, {5, 0, -inf}, {1e30f, 0, 10}, {5, -1e30f, 10}};
  for (const glm::vec3& p : bad) {
    SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
    NavPath path;
    NavMeshHit hit;
    EXPECT_FALSE(mesh.CalculatePath(good, p, path));
    EXPECT_FALSE(mesh.CalculatePath(p, good, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_FALSE(mesh.SamplePosition(p, 5, hit));
    EXPECT_FALSE(mesh.FindClosestEdge(p, hit));
    // For a raycast, failing means being blocked, so a bad point can't pass for a clear line.
    EXPECT_TRUE(mesh.Raycast(p, good, hit));
    EXPECT_TRUE(mesh.Raycast(good, p, hit));
  }
  NavMeshHit hit;
  // NaN compares false with everything, so a check for negative distances alone would let it
  // through.
  EXPECT_FALSE(mesh.SamplePosition(good, nan, hit));
  EXPECT_FALSE(mesh.SamplePosition(good, -1, hit));
  // The level is about 1.41e6 away, within the 1e7 radius.
  EXPECT_TRUE(mesh.SamplePosition({1e6f, 0, 1e6f}, 1e7f, hit)) << "a huge radius still finds the mesh";
}

// Runs the TEST_P cases above once per tile setting; the lambda's result ends the test's name,
// where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tiles, NavMeshQueries,
                         ::testing::Values(TileCase{"OneTile", navtest::OneTile()},
                                           TileCase{"SmallTiles", navtest::SmallTiles()}),
                         [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

// Without a bake, paths, samples and edges return false, a raycast counts as blocked, and the
// debug edges and Detour mesh are empty and null.
TEST(NavMeshUnbaked, EveryQueryFails) {
  NavMesh mesh;
  EXPECT_FALSE(mesh.IsReady());
  EXPECT_FALSE(mesh.IsBaking());
  EXPECT_EQ(mesh.Progress(), 0.0f);
  NavPath path;
  NavMeshHit hit;
  EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 100, hit));
  EXPECT_FALSE(mesh.FindClosestEdge({0, 0, 0}, hit));
  EXPECT_TRUE(mesh.Raycast({0, 0, 0}, {1, 0, 1}, hit));
  EXPECT_TRUE(mesh.DebugEdges().empty());
  EXPECT_EQ(mesh.DetourMesh(), nullptr);
}

}  // namespace
