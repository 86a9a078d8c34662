/*
 * Checks the geometry handed to a navigation bake: boxes, triangle meshes and physics colliders.
 * Some tests look only at the stored vertices, indices, areas and bounds; others bake a NavMesh
 * from the input and query it, to show that the shapes block or carry an agent where they should.
 * Accepted shapes pile up in one NavInputGeometry, so later meshes must be re-indexed and a
 * refused shape must leave the earlier ones as they were. Baking tests also add walkable ground,
 * since a bake without any fails.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavTestLevels.h"

using engine::NavInputGeometry;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavPath;
using engine::NavStaticCollider;

namespace {

TEST(NavInputGeometry, BoxBoundsFollowPositionRotationAndHalfExtents) {
  NavInputGeometry g;
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The rotation is three times unit length and has to be normalised when stored, or the box would
  // grow with it.
  ASSERT_TRUE(g.AddBox({10, 1, 20}, quarterTurn * 3.0f, {3, 1, 0.5f}, 7)) << "rotation need not be unit length";
  ASSERT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(g.boxes[0].area, 7);
  EXPECT_NEAR(glm::length(g.boxes[0].rotation), 1.0f, 1e-6f);
  EXPECT_FALSE(g.Empty());
  glm::vec3 lo, hi;
  ASSERT_TRUE(g.Bounds(lo, hi));
  // A quarter turn about +Y swaps the x and z extents.
  EXPECT_NEAR(lo.x, 9.5f, 1e-5f);
  // Centre 10 with the former z half extent 0.5 gives x from 9.5 to 10.5; centre 20 with the
  // former x half extent 3 gives z from 17 to 23.
  EXPECT_NEAR(hi.x, 10.5f, 1e-5f);
  EXPECT_NEAR(lo.z, 17.0f, 1e-5f);
  EXPECT_NEAR(hi.z, 23.0f, 1e-5f);
  EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
  EXPECT_NEAR(hi.y, 2.0f, 1e-5f);
}

// A turned box must block where it stands, not where its unturned self would.
TEST(NavInputGeometry, TurnedBoxBlocksItsOwnFootprint) {
  NavInputGeometry g;
  navtest::AddFloor(g, {0, 0, 20, 20});
  const glm::quat eighthTurn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  ASSERT_TRUE(g.AddBox({10, 2, 10}, eighthTurn, {4, 2, 0.5f}, NavInputGeometry::kObstacle));
  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(g));
  NavMeshHit hit;
  const glm::vec3 along = eighthTurn * glm::vec3(1, 0, 0);
  EXPECT_FALSE(mesh.SamplePosition(glm::vec3(10, 0, 10) + along * 3.0f, 0.3f, hit)) << "on the turned wall";
  // Unturned, the wall would cover x 6 to 14 and hold this point. Turned, its middle line passes
  // about 2.1 m away, which leaves about 1.6 m to its face.
  EXPECT_TRUE(mesh.SamplePosition({13, 0, 10}, 0.1f, hit)) << "where the unturned wall would be";
  NavPath path;
  const glm::vec3 across = eighthTurn * glm::vec3(0, 0, 1);
  ASSERT_TRUE(mesh.CalculatePath(glm::vec3(10, 0, 10) - across * 3.0f, glm::vec3(10, 0, 10) + across * 3.0f, path));
  ASSERT_GT(path.corners.size(), 2u) << "the path goes round the wall's end";
  // Corners keep the radius from the turned wall too (measured in the wall's own frame).
  const float r = engine::NavMeshSettings{}.agentRadius;
  // The first and last corners are the asked-for ends, 3 m from the wall's middle line, so only
  // the corners between them are measured.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    // Undoing the turn puts the wall back on the axes, where it is the plain rectangle from -4,
    // -0.5 to 4, 0.5. The upper limit below checks that the path hugs the wall and takes no wide
    // detour.
    const glm::vec3 local = glm::inverse(eighthTurn) * (path.corners[i] - glm::vec3(10, 0, 10));
    const float d = navtest::DistanceToRect(local, {-4, -0.5f, 4, 0.5f});
    EXPECT_GE(d, r - 1e-3f) << "corner " << i;
    EXPECT_LE(d, r + 0.5f) << "corner " << i;
  }
}

TEST(NavInputGeometry, BadShapesAreRefusedWithoutAddingAnything) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<glm::vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const std::vector<glm::vec3> nanTri = {{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}};
  const std::vector<int> good = {0, 1, 2};
  const std::vector<int> outOfRange = {0, 1, 3};
  const std::vector<int> negative = {0, -1, 2};
  const std::vector<int> notTriples = {0, 1};
  const glm::mat4 id(1.0f);

  NavInputGeometry g;
  // One good triangle goes in first, so the counts at the end also show that no refusal disturbed
  // earlier shapes.
  ASSERT_TRUE(g.AddMesh(tri, good, id));
  const auto before = g.vertices.size();
  EXPECT_FALSE(g.AddMesh(tri, outOfRange, id));
  EXPECT_FALSE(g.AddMesh(tri, negative, id));
  EXPECT_FALSE(g.AddMesh(tri, notTriples, id));
  EXPECT_FALSE(g.AddMesh(nanTri, good, id));
  // The vertices are fine here but turn into NaN once transformed, so checking the input points
  // alone would miss it.
  EXPECT_FALSE(g.AddMesh(tri, good, glm::mat4(nan)));
  EXPECT_FALSE(g.AddMesh(tri, good, id, 64)) << "areas stop at 63";
  EXPECT_FALSE(g.AddBox({0, 0, 0}, navtest::kNoRotation, {-1, 1, 1}));
  EXPECT_FALSE(g.AddBox({nan, 0, 0}, navtest::kNoRotation, {1, 1, 1}));
  // A rotation of length zero cannot be normalised, unlike the overlong one in the bounds test.
  EXPECT_FALSE(g.AddBox({0, 0, 0}, glm::quat(0, 0, 0, 0), {1, 1, 1}));
  // A mesh must be checked in full before anything is appended: vertices copied ahead of a bad
  // index would stay behind and show here.
  EXPECT_EQ(g.vertices.size(), before);
  EXPECT_EQ(g.TriangleCount(), 1);
  EXPECT_EQ(g.indices.size(), 3u);
  EXPECT_TRUE(g.boxes.empty());
}

TEST(NavInputGeometry, MeshIsPlacedByItsTransform) {
  const std::vector<glm::vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const std::vector<int> idx = {0, 1, 2};
  NavInputGeometry g;
  ASSERT_TRUE(g.AddMesh(tri, idx, glm::mat4(1.0f)));
  // Scaling comes first, then the move: local (1, 0, 0) becomes (2, 0, 0) and ends at (7, 2, 0).
  ASSERT_TRUE(g.AddMesh(tri, idx, glm::translate(glm::mat4(1.0f), {5, 2, 0}) * glm::scale(glm::mat4(1.0f), {2, 2, 2}),
                        NavInputGeometry::kObstacle));
  ASSERT_EQ(g.TriangleCount(), 2);
  EXPECT_EQ(g.areas, (std::vector<std::uint8_t>{NavInputGeometry::kWalkable, NavInputGeometry::kObstacle}));
  // Index 4 is the second mesh's middle one. It was 1 in its own list and is shifted by the three
  // vertices already stored, to 4.
  EXPECT_EQ(g.vertices[g.indices[4]], glm::vec3(7, 2, 0)) << "indices follow the earlier vertices";
  glm::vec3 lo, hi;
  ASSERT_TRUE(g.Bounds(lo, hi));
  EXPECT_EQ(lo, glm::vec3(0, 0, 0));
  EXPECT_EQ(hi, glm::vec3(7, 2, 2));
}

// The physics layer's colliders: walkable layers are ground, obstacle layers block, others vanish.
TEST(NavInputGeometry, CollidersFollowTheLayerMasks) {
  constexpr int kGround = 0, kBuildings = 5, kTriggers = 2;
  const std::vector<glm::vec3> slab = {{0, 0, 0}, {30, 0, 0}, {30, 0, 30}, {0, 0, 30}};
  const std::vector<int> slabIdx = {0, 1, 2, 0, 2, 3};

  // The slab runs from 0 to 30 in its own space and is placed from -5 to 25, so the ground is
  // correct only if the position is applied.
  NavStaticCollider ground;
  ground.shape = NavStaticCollider::Shape::Mesh;
  ground.layer = kGround;
  ground.vertices = slab;
  ground.indices = slabIdx;
  ground.position = {-5, 0, -5};

  NavStaticCollider building;
  building.layer = kBuildings;
  building.position = {10, 5, 10};
  building.halfExtents = {2, 5, 2};

  NavStaticCollider trigger = building;
  trigger.layer = kTriggers;
  trigger.position = {18, 1, 18};
  trigger.halfExtents = {1, 1, 1};

  NavStaticCollider badLayer = building;
  // The masks have 32 bits, so layer 40 has none to test. The collider is skipped with a warning.
  badLayer.layer = 40;

  const std::uint32_t walkable = 1u << kGround;
  const std::uint32_t obstacles = 1u << kBuildings;
  engine::Log::StartCapture();
  NavInputGeometry g;
  // Two were added, the ground and the building. The trigger's layer is in neither mask, which
  // drops it without a warning.
  EXPECT_EQ(g.AddColliders(std::vector<NavStaticCollider>{ground, building, trigger, badLayer}, walkable, obstacles), 2);
  EXPECT_TRUE(engine::Log::CapturedContains("layer 40", engine::LogLevel::Warning));
  engine::Log::Reset();
  ASSERT_EQ(g.TriangleCount(), 2);
  EXPECT_EQ(g.areas[0], NavInputGeometry::kWalkable);
  ASSERT_EQ(g.boxes.size(), 1u);
  EXPECT_EQ(g.boxes[0].area, NavInputGeometry::kObstacle);
  EXPECT_EQ(g.boxes[0].center, glm::vec3(10, 5, 10));

  NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(g));
  NavMeshHit hit;
  ASSERT_TRUE(mesh.SamplePosition({10, 0, 10}, 5, hit)) << "inside the building";
  // The building reaches 2 m from its centre and the agent keeps 0.5 m from it, hence 2.5; the
  // tolerance allows for the voxel grid.
  EXPECT_NEAR(navtest::HorizontalDistance(hit.position, {10, 0, 10}), 2.5f, 0.15f);
  ASSERT_TRUE(mesh.SamplePosition({18, 0, 18}, 0.1f, hit)) << "the trigger is not in the way";
}

// Slope decides walkability whichever way a triangle is wound.
TEST(NavInputGeometry, RampsSteeperThanTheMaxSlopeAreNotWalkable) {
  struct Case {
    float degrees;
    bool flipped;
    bool walkable;
  };
  // The default limit lies between 40 and 55 degrees. A steep ramp must stay unwalkable when
  // flipped too, so a downward normal may not pass for flat ground.
  const Case cases[] = {{20, false, true}, {20, true, true}, {40, false, true}, {55, false, false}, {55, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees << " degrees" << (c.flipped ? ", flipped" : ""));
    // A 10 m wide ramp rising along +x from the origin.
    const float run = 6.0f, rise = run * std::tan(glm::radians(c.degrees));
    std::vector<glm::vec3> v = {{0, 0, 0}, {0, 0, 10}, {run, rise, 10}, {run, rise, 0}};
    // Swapping two indices of each triangle turns its normal from up to down without moving the
    // surface.
    std::vector<int> idx = c.flipped ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
    NavInputGeometry g;
    // The floor lets the bake succeed even when the ramp itself is too steep. It ends at x 0, 3 m
    // from the middle of the ramp, so it cannot answer the query below.
    navtest::AddFloor(g, {-10, -2, 0, 12});
    ASSERT_TRUE(g.AddMesh(v, idx, glm::mat4(1.0f)));
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(g));
    const glm::vec3 midRamp(run * 0.5f, rise * 0.5f, 5.0f);
    NavMeshHit hit;
    // Voxel tops sit up to a few decimetres above a steep surface.
    EXPECT_EQ(mesh.SamplePosition(midRamp, 0.6f, hit), c.walkable);
  }
}

}  // namespace
