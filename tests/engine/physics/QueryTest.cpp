#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

// A wall on layer 8 at x = 5, a trigger zone on layer 2 at x = 2 in front of it, a crate with a
// body on layer 9 at x = 8 behind the wall.
class QueryTest : public PhysicsTest {
 protected:
  SceneObject* wall = Box("wall", {5, 0, 0}, {1, 4, 4}, 8);
  SceneObject* zone = Box("zone", {2, 0, 0}, {1, 4, 4}, 2);
  SceneObject* crate = Box("crate", {8, 0, 0}, {1, 1, 1}, 9);
  void SetUp() override {
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
  }
};

// Every query kind, run along +X from the origin against a mask and trigger switch; returns the
// name of what it reports first (or "" for nothing).
using Query = std::function<std::string(uint32_t mask, QueryTriggerInteraction q)>;

std::string NameOf(const RaycastHit& h, bool found) { return found && h.gameObject() ? h.gameObject()->name : ""; }

TEST_F(QueryTest, EveryQueryRespectsMasksAndTheTriggerSwitch) {
  const uint32_t wallM = 1u << 8, zoneM = 1u << 2, crateM = 1u << 9, all = Physics::AllLayers;
  const auto Q = QueryTriggerInteraction::UseGlobal, Ign = QueryTriggerInteraction::Ignore,
             Hit = QueryTriggerInteraction::Collide;
  const glm::vec3 o(0, 0, 0), dir(1, 0, 0);
  struct Kind {
    const char* name;
    Query run;
  };
  auto first = [](const std::vector<Collider*>& v) { return v.empty() ? std::string() : v[0]->gameObject()->name; };
  std::vector<Collider*> reused;
  const Kind kinds[] = {
      {"raycast", [&](uint32_t m, QueryTriggerInteraction q) { RaycastHit h; return NameOf(h, Physics::Raycast(o, dir, h, 100, m, q)); }},
      {"sphere cast", [&](uint32_t m, QueryTriggerInteraction q) { RaycastHit h; return NameOf(h, Physics::SphereCast(o, 0.3f, dir, h, 100, m, q)); }},
      {"box cast", [&](uint32_t m, QueryTriggerInteraction q) { RaycastHit h; return NameOf(h, Physics::BoxCast(o, glm::vec3(0.2f), dir, h, Mathf::Identity(), 100, m, q)); }},
      {"raycast all", [&](uint32_t m, QueryTriggerInteraction q) { auto v = Physics::RaycastAll(o, dir, 100, m, q); return v.empty() ? std::string() : v[0].gameObject()->name; }},
      // Overlaps reach from the origin over everything along +X.
      {"sphere overlap", [&](uint32_t m, QueryTriggerInteraction q) { return first(Physics::OverlapSphere({5, 0, 0}, 4.0f, m, q)); }},
      {"box overlap", [&](uint32_t m, QueryTriggerInteraction q) { return first(Physics::OverlapBox({5, 0, 0}, {4, 1, 1}, Mathf::Identity(), m, q)); }},
      // One list reused by every case: what a case found must not leak into the next.
      {"sphere overlap into a list", [&](uint32_t m, QueryTriggerInteraction q) { Physics::OverlapSphereNonAlloc({5, 0, 0}, 4.0f, reused, m, q); return first(reused); }},
      {"box overlap into a list", [&](uint32_t m, QueryTriggerInteraction q) { Physics::OverlapBoxNonAlloc({5, 0, 0}, {4, 1, 1}, reused, Mathf::Identity(), m, q); return first(reused); }},
  };
  struct Case {
    uint32_t mask;
    QueryTriggerInteraction q;
    const char* expect;
  };
  const Case cases[] = {
      // What a query sees when the trigger zone is out of the picture; the loop below works out
      // when the zone (nearest on the ray, created after the wall) comes first instead.
      {all, Q, "wall"},
      {all, Hit, "wall"},
      {all, Ign, "wall"},
      {zoneM, Q, "zone"},
      {zoneM, Ign, ""},
      {crateM, Q, "crate"},
      {wallM | crateM, Q, "wall"},
      {0, Hit, ""},
      {Physics::DefaultRaycastLayers & ~wallM, Q, "crate"},  // the trigger's layer 2 is not in the default mask
  };
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + " mask " + std::to_string(c.mask) + " q " + std::to_string(int(c.q)));
      std::string got = k.run(c.mask, c.q);
      std::string want = c.expect;
      // Casts report the nearest: the zone (x = 2) comes before the wall whenever it may be hit.
      bool cast = std::string(k.name).find("overlap") == std::string::npos;
      bool zoneSeen = (c.mask & zoneM) && c.q != Ign;
      if (cast && zoneSeen) want = "zone";
      if (!cast && zoneSeen && (c.mask & (wallM | crateM))) want = "wall";  // creation order: wall first
      EXPECT_EQ(got, want);
    }
  }
  // The global switch.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit h;
  EXPECT_EQ(NameOf(h, Physics::Raycast(o, dir, h, 100, all)), "wall");
  EXPECT_EQ(NameOf(h, Physics::Raycast(o, dir, h, 100, all, Hit)), "zone");
  Physics::SetQueriesHitTriggers(true);
}

TEST_F(QueryTest, HitRecordNamesColliderItsObjectAndItsBody) {
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, h, 100, 1u << 9));
  EXPECT_EQ(h.collider.get(), crate->GetComponent<BoxCollider>());
  EXPECT_EQ(h.rigidbody.get(), crate->GetComponent<Rigidbody>());
  EXPECT_EQ(h.gameObject(), crate);
  EXPECT_EQ(h.transform(), crate->transform());
  EXPECT_NEAR(h.distance, 7.5f, 1e-4f);
  EXPECT_NEAR(glm::length(h.point - glm::vec3(7.5f, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(h.normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
  // A record kept past its collider's destruction reads empty.
  scene.Destroy(crate);
  EXPECT_EQ(h.collider.get(), nullptr);
  EXPECT_EQ(h.gameObject(), nullptr);
}

TEST_F(QueryTest, ChildColliderHitsNameTheChildAndTheParentsBody) {
  SceneObject* car = scene.CreateObject("car");
  car->transform()->SetPosition({0, 10, 0});
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  SceneObject* cabin = Box("cabin", {0, 10, 3}, {1, 1, 1}, 0, car);
  Box("hood", {0, 10, 6}, {1, 1, 1}, 0, car);
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast({0, 10, -5}, {0, 0, 1}, h, 100, 1u));
  EXPECT_EQ(h.gameObject(), cabin);
  EXPECT_EQ(h.rigidbody.get(), rb);
  EXPECT_NEAR(h.distance, 7.5f, 1e-4f);
  auto all = Physics::RaycastAll({0, 10, -5}, {0, 0, 1}, 100, 1u);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name, "cabin");
  EXPECT_EQ(all[1].gameObject()->name, "hood");
  auto near = Physics::OverlapSphere({0, 10, 4.5f}, 1.2f, 1u);
  EXPECT_EQ(near.size(), 2u);
}

TEST_F(QueryTest, CastsNeverReportAColliderTheyStartInside) {
  RaycastHit h;
  // From inside the wall: the wall is skipped, the crate behind it found.
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {1, 0, 0}, h, 100, (1u << 8) | (1u << 9)));
  EXPECT_EQ(h.gameObject(), crate);
  ASSERT_TRUE(Physics::SphereCast({5.2f, 0, 0}, 0.5f, {1, 0, 0}, h, 100, (1u << 8) | (1u << 9)));
  EXPECT_EQ(h.gameObject(), crate);
  EXPECT_NEAR(h.distance, 8 - 0.5f - 0.5f - 5.2f, 1e-3f);
  ASSERT_TRUE(Physics::BoxCast({4.5f, 0, 0}, glm::vec3(0.25f), {1, 0, 0}, h, Mathf::Identity(), 100, (1u << 8) | (1u << 9)));
  EXPECT_EQ(h.gameObject(), crate);
  // Backwards from inside the wall: nothing.
  EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, h, 100, 1u << 8));
  // From inside one collider of a body: its next one is found, not the one it starts in.
  SceneObject* car = scene.CreateObject("car");
  car->transform()->SetPosition({0, 10, 0});
  car->AddComponent<Rigidbody>()->SetUseGravity(false);
  Box("cabin", {0, 10, 3}, {1, 1, 1}, 0, car);
  SceneObject* hood = Box("hood", {0, 10, 6}, {1, 1, 1}, 0, car);
  ASSERT_TRUE(Physics::Raycast({0, 10, 3}, {0, 0, 1}, h, 100, 1u));
  EXPECT_EQ(h.gameObject(), hood);
  ASSERT_TRUE(Physics::SphereCast({0, 10, 3}, 0.2f, {0, 0, 1}, h, 100, 1u));
  EXPECT_EQ(h.gameObject(), hood);
  EXPECT_NEAR(h.distance, 6 - 0.5f - 0.2f - 3, 1e-3f);
}

// A capsule (a role's body) is met from the side at any height of its straight part, and still
// skipped by a ray that starts inside it.
TEST_F(QueryTest, ACapsuleIsMetFromTheSideAndSkippedFromInside) {
  SceneObject* role = scene.CreateObject("role");
  role->transform()->SetPosition({0, 0, 20});
  auto* cap = role->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.3f);
  cap->SetHeight(1.8f);
  cap->SetCenter({0, 0.9f, 0});
  role->AddComponent<Rigidbody>()->SetUseGravity(false);
  RaycastHit h;
  for (float y : {0.3f, 0.9f, 1.5f}) {
    SCOPED_TRACE(y);
    ASSERT_TRUE(Physics::Raycast({0, y, 15}, {0, 0, 1}, h, 100, 1u));
    EXPECT_EQ(h.gameObject(), role);
    EXPECT_NEAR(h.distance, 4.7f, 1e-3f);
  }
  EXPECT_FALSE(Physics::Raycast({0, 0.9f, 20}, {0, 0, 1}, h, 100, 1u)) << "started inside the capsule";
}

TEST_F(QueryTest, UnlimitedLengthIsClippedToTheWorld) {
  Box("far", {0, 0, 4000}, {10, 10, 10}, 12);
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, Mathf::Infinity, 1u << 12));
  EXPECT_NEAR(h.distance, 3995.0f, 0.05f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, 3000.0f, 1u << 12));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, h, Mathf::Infinity, 1u << 12));
  EXPECT_NEAR(h.distance, 3994.0f, 0.1f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, h)) << "no direction, no hit";
}

TEST_F(QueryTest, MovedCollidersAreFoundWhereTheyAre) {
  Physics::SyncTransforms();
  RaycastHit h;
  // A body moved through its transform is found at its new place at once.
  crate->transform()->SetPosition({8, 0, 10});
  ASSERT_TRUE(Physics::Raycast({8, 5, 10}, {0, -1, 0}, h, 10, 1u << 9));
  EXPECT_EQ(h.gameObject(), crate);
  // So is a static, on its first move and after.
  wall->transform()->SetPosition({5, 0, 20});
  ASSERT_TRUE(Physics::Raycast({5, 5, 20}, {0, -1, 0}, h, 10, 1u << 8));
  EXPECT_EQ(h.gameObject(), wall);
  wall->transform()->SetPosition({5, 0, 30});
  EXPECT_TRUE(Physics::Raycast({5, 5, 30}, {0, -1, 0}, h, 10, 1u << 8));
  EXPECT_FALSE(Physics::Raycast({5, 5, 20}, {0, -1, 0}, h, 10, 1u << 8));
}

TEST_F(QueryTest, BoxesTakeARotation) {
  // A thin box turned 90 degrees about Y reaches along X instead of Z.
  glm::quat turn = Mathf::AngleAxis(90.0f, {0, 1, 0});
  EXPECT_TRUE(Physics::OverlapBox({8, 3, 0}, {0.1f, 0.1f, 3}, Mathf::Identity(), 1u << 9).empty());
  EXPECT_TRUE(Physics::OverlapBox({5, 0, 3}, {0.1f, 0.1f, 3}, Mathf::Identity(), 1u << 9).empty());
  auto hits = Physics::OverlapBox({5, 0, 0}, {0.1f, 0.1f, 3}, turn, 1u << 9);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->gameObject(), crate);
  RaycastHit h;
  // A box 2 m wide cast down 0.8 m beside a pole reaches it only while its width runs along X.
  Box("pole", {0, 0, 20}, {0.2f, 1, 0.2f}, 13);
  EXPECT_FALSE(Physics::BoxCast({-0.8f, 5, 20}, {1, 0.1f, 0.05f}, {0, -1, 0}, h, turn, 10, 1u << 13));
  ASSERT_TRUE(Physics::BoxCast({-0.8f, 5, 20}, {1, 0.1f, 0.05f}, {0, -1, 0}, h, Mathf::Identity(), 10, 1u << 13));
  EXPECT_NEAR(h.distance, 5.0f - 0.1f - 0.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapListsEachColliderOnceInCreationOrder) {
  std::vector<SceneObject*> made;
  for (int i = 0; i < 12; ++i) made.push_back(Box("c", {30.0f + (11 - i) * 0.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, 14));
  // Moving one does not change its place in the order.
  made[3]->transform()->SetPosition({36, 0, 0.2f});
  auto a = Physics::OverlapSphere({33, 0, 0}, 5.0f, 1u << 14);
  ASSERT_EQ(a.size(), 12u);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->gameObject(), made[i]);
  auto b = Physics::OverlapBox({33, 0, 0}, {5, 1, 1}, Mathf::Identity(), 1u << 14);
  EXPECT_EQ(a, b);
  // Touching counts, a hair apart does not.
  EXPECT_EQ(Physics::OverlapSphere({30, 0, 1.2f}, 1.0f, 1u << 14).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({30, 0, 1.21f}, 1.0f, 1u << 14).size(), 0u);
}

TEST_F(QueryTest, ClosestPointOnBoundsInsideAndOutside) {
  BoxCollider* c = wall->GetComponent<BoxCollider>();  // x 4.5..5.5, y -2..2, z -2..2
  struct Case {
    glm::vec3 p, expect;
  };
  const Case cases[] = {
      {{5, 0, 0}, {5, 0, 0}},          // inside: the point itself
      {{5.2f, 1.9f, -1.9f}, {5.2f, 1.9f, -1.9f}},
      {{0, 0, 0}, {4.5f, 0, 0}},       // off one face
      {{10, 5, 0}, {5.5f, 2, 0}},      // off an edge
      {{-3, -7, 9}, {4.5f, -2, 2}},    // off a corner
  };
  for (const Case& k : cases) EXPECT_NEAR(glm::length(c->ClosestPointOnBounds(k.p) - k.expect), 0.0f, 1e-4f);
  // Bounds are world-axis aligned around a turned box, and follow its transform at once.
  wall->transform()->SetRotation(Mathf::AngleAxis(45.0f, {0, 1, 0}));
  Bounds b = c->bounds();
  float r = (0.5f + 2.0f) * std::sqrt(0.5f);
  EXPECT_NEAR(b.extents.x, r, 1e-3f);
  EXPECT_NEAR(b.extents.z, r, 1e-3f);
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-3f);
  wall->SetActive(false);
  EXPECT_EQ(c->bounds().size(), glm::vec3(0.0f)) << "inactive colliders have no extent";
}

TEST_F(QueryTest, MeshIsHitFromItsFrontSide) {
  auto mesh = std::make_shared<CollisionMesh>();
  // Two triangles of a 10 x 10 quad at y = -5, wound so (v1 - v0) x (v2 - v0) points up.
  ASSERT_TRUE(mesh->Set({{-5, -5, -5}, {-5, -5, 5}, {5, -5, 5}, {5, -5, -5}}, {0, 1, 2, 0, 2, 3}));
  SceneObject* ground = scene.CreateObject("ground");
  ground->SetLayer(15);
  ground->AddComponent<MeshCollider>()->SetMesh(mesh);
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast({1, 0, 1}, {0, -1, 0}, h, 100, 1u << 15));
  EXPECT_EQ(h.gameObject(), ground);
  EXPECT_NEAR(h.distance, 5.0f, 1e-4f);
  EXPECT_NEAR(h.normal.y, 1.0f, 1e-4f);
  EXPECT_GE(h.triangleIndex, 0);
  EXPECT_FALSE(Physics::Raycast({1, -10, 1}, {0, 1, 0}, h, 100, 1u << 15)) << "back face";
  Physics::SetQueriesHitBackfaces(true);
  EXPECT_TRUE(Physics::Raycast({1, -10, 1}, {0, 1, 0}, h, 100, 1u << 15));
  Physics::SetQueriesHitBackfaces(false);
  // A ball lands on it and the ground probe finds it.
  Ball("ball", {0, 0, 0});
  Run(1.5f);
  ASSERT_TRUE(Physics::SphereCast({3, 0, 3}, 0.1f, {0, -1, 0}, h, 10, 1u << 15));
  EXPECT_NEAR(h.point.y, -5.0f, 1e-3f);
  EXPECT_NEAR(h.distance, 4.9f, 1e-3f);
}

// Casts sweep their candidates nearest box first and stop at the first that starts beyond the
// nearest hit. Down onto layered ground (a slab of its own, merged street boxes on it, a mesh and
// a moving crate), from above and from below: always the nearest surface, at its distance.
TEST_F(QueryTest, CastsReportTheNearestOfLayeredGround) {
  Box("slab", {0, -0.5f, 0}, {300, 1, 300}, 10);  // too wide for a chunk: an object of its own
  Box("street", {0, 0.1f, 0}, {6, 0.2f, 6}, 10);  // top at 0.2, merged with its neighbours
  Box("kerb", {3.5f, 0.15f, 0}, {1, 0.3f, 6}, 10);  // top at 0.3
  Box("step", {3.5f, 0.45f, 2}, {1, 0.3f, 1}, 11);  // top at 0.6, on another layer
  auto mesh = std::make_shared<CollisionMesh>();
  ASSERT_TRUE(mesh->Set({{-5, 1, 10}, {-5, 1, 20}, {5, 1, 20}, {5, 1, 10}}, {0, 1, 2, 0, 2, 3}));
  SceneObject* ramp = scene.CreateObject("ramp");
  ramp->SetLayer(10);
  ramp->AddComponent<MeshCollider>()->SetMesh(mesh);
  SceneObject* lid = Box("lid", {0, 0.6f, 15}, {2, 0.2f, 2}, 10);  // under the mesh, top at 0.7
  lid->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Physics::SyncTransforms();
  struct Case {
    const char* what;
    glm::vec3 from;
    glm::vec3 dir;
    uint32_t mask;
    const char* expect;
    float distance;  // of the sphere's centre, radius 0.1
  };
  const uint32_t ground = 1u << 10, both = ground | (1u << 11);
  const Case cases[] = {
      {"street over the slab", {0, 0.8f, 0}, {0, -1, 0}, ground, "street", 0.5f},
      {"kerb over street and slab", {3.5f, 0.8f, -1}, {0, -1, 0}, ground, "kerb", 0.4f},
      {"step over the kerb", {3.5f, 0.8f, 2}, {0, -1, 0}, both, "step", 0.1f},
      {"step out of the mask", {3.5f, 0.8f, 2}, {0, -1, 0}, ground, "kerb", 0.4f},
      {"slab beside the street", {10, 0.8f, 0}, {0, -1, 0}, ground, "slab", 0.7f},
      {"mesh over the lid", {0, 3, 15}, {0, -1, 0}, ground, "ramp", 1.9f},
      {"lid from below the mesh", {0, 0.9f, 15}, {0, -1, 0}, ground, "lid", 0.1f},
      {"along the street, the kerb's side", {0, 0.25f, -1}, {1, 0, 0}, ground, "kerb", 2.9f},
      {"starting inside the step: the kerb below", {3.5f, 0.5f, 2}, {0, -1, 0}, both, "kerb", 0.1f},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    ASSERT_TRUE(Physics::SphereCast(c.from, 0.1f, c.dir, h, 5.0f, c.mask)) << c.what;
    EXPECT_EQ(NameOf(h, true), c.expect) << c.what;
    EXPECT_NEAR(h.distance, c.distance, 2e-3f) << c.what;
  }
}

TEST_F(QueryTest, DamagedMeshIsReportedAndLosesNothing) {
  auto mesh = std::make_shared<CollisionMesh>();
  std::string err;
  EXPECT_FALSE(mesh->Set({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, &err));
  EXPECT_NE(err.find("index 2"), std::string::npos) << err;
  EXPECT_FALSE(mesh->Set({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, &err));
  EXPECT_NE(err.find("whole number of triangles"), std::string::npos) << err;
  EXPECT_FALSE(mesh->Set({{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}, &err));
  EXPECT_NE(err.find("finite"), std::string::npos) << err;
  SceneObject* o = scene.CreateObject("broken");
  o->AddComponent<MeshCollider>()->SetMesh(mesh);
  RaycastHit h;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, h, 100)) << "the rest of the world still answers";
  engine.RunFrames(2);
}

TEST(PhysicsWithoutWorld, QueriesFindNothing) {
  Engine e;
  RaycastHit h;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, h));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
  SceneObject* o = e.scene().CreateObject("b");
  o->AddComponent<BoxCollider>();
  Rigidbody* rb = o->AddComponent<Rigidbody>();
  rb->AddForce({1, 0, 0});
  e.RunFrames(2);
  EXPECT_EQ(o->transform()->position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace engine::test
