// Static colliders merged into per-cell compounds answer every query and contact as when each is
// an object of its own, and keep doing so while single members move, switch off or change layer.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

// A second layer among the crates, so that merging has to keep members of different layers apart
// for masked queries.
constexpr int kCrateLayer = 9;

// A little town: a floor too wide for a cell, rows of crates (some turned, every third on layer 9,
// two cells' worth along x), a ball and a pillar of their own shapes, a long wall, a mesh ramp, a
// trigger zone, and a crate with a body. Built into whatever engine is current.
struct Town {
  // In creation order, so an index fixes a crate's place, size, layer and rotation.
  std::vector<SceneObject*> crates;
  SceneObject* wall = nullptr;
  SceneObject* ramp = nullptr;
  SceneObject* zone = nullptr;

  explicit Town(Scene& s) {
    // Sets layer and position before the collider is added. The floor, wall, zone, crates and cart
    // all come from here.
    auto box = [&](const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0) {
      SceneObject* o = s.CreateObject(name);
      o->SetLayer(layer);
      o->transform()->SetPosition(at);
      o->AddComponent<BoxCollider>()->SetSize(size);
      return o;
    };
    box("floor", {0, -0.5f, 0}, {300, 1, 300});
    for (int i = 0; i < 48; ++i) {
      // Sixteen columns 9 m apart in three rows, at three heights. Crate 20 is in column 4 of row
      // 1, at (-34, 1.0, -1).
      glm::vec3 at{-70.0f + (i % 16) * 9.0f, 0.5f + (i % 3) * 0.25f, -10.0f + (i / 16) * 9.0f};
      SceneObject* c = box("crate_" + std::to_string(i), at, {1.5f, 1.0f + (i % 4) * 0.5f, 1.5f},
                           i % 3 == 0 ? kCrateLayer : 0);
      if (i % 5 == 0) c->transform()->SetRotation(Mathf::Euler(0, 30.0f, 0));
      crates.push_back(c);
    }
    SceneObject* ball = s.CreateObject("ball");
    ball->transform()->SetPosition({10, 1, 20});
    ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
    SceneObject* pillar = s.CreateObject("pillar");
    pillar->transform()->SetPosition({-10, 0, 20});
    auto* cap = pillar->AddComponent<CapsuleCollider>();
    cap->SetHeight(4.0f);
    cap->SetRadius(0.5f);
    cap->SetCenter({0, 2, 0});
    wall = box("wall", {0, 1, 30}, {140, 2, 0.5f});
    ramp = s.CreateObject("ramp");
    auto mesh = std::make_shared<CollisionMesh>();
    // Two triangles forming a slope from y = 0 at z = 20 to y = 3 at z = 28, given in world
    // coordinates since the ramp object is left at the origin. By the right-hand rule the winding
    // makes both face upwards.
    mesh->Set({{20, 0, 20}, {30, 0, 20}, {30, 3, 28}, {20, 3, 28}}, {0, 2, 1, 0, 3, 2});
    ramp->AddComponent<MeshCollider>()->SetMesh(mesh);
    zone = box("zone", {-40, 1, 20}, {6, 2, 6}, 2);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    SceneObject* cart = box("cart", {40, 0.5f, 20}, {1, 1, 1});
    // Having a body makes it a moving object rather than a static one. Gravity is off so that it
    // stays where it was put.
    cart->AddComponent<Rigidbody>()->SetUseGravity(false);
  }
};

// Turns an answer into text, because the two worlds hold different objects and pointers could not
// be compared. Rounding to three and two decimals lets tiny numeric differences pass. A miss must
// be tested first: the hit record is reused between queries and may still hold an older result.
std::string Hit(bool found, const RaycastHit& h) {
  if (!found || !h.gameObject()) return "-";
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s d=%.3f n=(%.2f,%.2f,%.2f)", h.gameObject()->name.c_str(), h.distance,
                h.normal.x, h.normal.y, h.normal.z);
  return buf;
}

// Keeps the order the query returned, so the two worlds have to agree on the order as well as on
// the set.
std::string Names(const std::vector<Collider*>& v) {
  std::string out;
  for (Collider* c : v) out += c->gameObject()->name + " ";
  return out.empty() ? "-" : out;
}

// One answer per query, the same list for either world.
std::vector<std::string> Survey(PhysicsWorld& w, const Town& town) {
  // Gives 206 answers per mask: four for each of the 48 crates, three for each of the four rows,
  // and two at the end. Only queries are made, so the world is left as it was and the position in
  // the list identifies the question.
  std::vector<std::string> out;
  const uint32_t masks[] = {Physics::AllLayers, 1u << 0, 1u << kCrateLayer, 1u << 2};
  const auto Ign = QueryTriggerInteraction::Ignore, Hit_ = QueryTriggerInteraction::Collide;
  RaycastHit h;
  for (uint32_t m : masks) {
    for (const SceneObject* c : town.crates) {
      // Starts 6 m above the crate, a little off its centre, so the ray comes down inside the top
      // face and not exactly on its middle.
      glm::vec3 top = c->transform()->position() + glm::vec3(0.3f, 6, 0.2f);
      // Hit takes h by reference and reads it after the cast has filled it, so the order in which
      // the arguments are evaluated does not matter.
      out.push_back("down " + Hit(w.Raycast(top, {0, -1, 0}, &h, 20, m, Ign), h));
      out.push_back("sphere " + Hit(w.SphereCast(top, 0.4f, {0, -1, 0}, &h, 20, m, Ign), h));
      out.push_back("box " + Hit(w.BoxCast(top, {0.3f, 0.2f, 0.3f}, {0, -1, 0}, &h, Mathf::Euler(0, 15, 0), 20, m, Ign), h));
      out.push_back("near " + Names(w.OverlapSphere(c->transform()->position() + glm::vec3(1.2f, 0, 0), 0.6f, m, Ign)));
    }
    // The first three values run along the crate rows, the last along the line of the zone,
    // pillar, ball and cart. Triggers are included here, unlike in the casts from above.
    for (float z : {-10.0f, -1.0f, 8.0f, 20.0f}) {
      std::string row = "row";
      for (const RaycastHit& r : w.RaycastAll({-90, 0.7f, z}, {1, 0, 0}, 200, m, Hit_)) row += " " + Hit(true, r);
      out.push_back(row);
      out.push_back("first " + Hit(w.Raycast({-90, 0.7f, z}, {1, 0, 0}, &h, 200, m, Hit_), h));
      out.push_back("sweep " + Hit(w.SphereCast({-90, 0.7f, z}, 0.3f, {1, 0, 0}, &h, 200, m, Hit_), h));
    }
    out.push_back("block " + Names(w.OverlapBox({-30, 1, 0}, {40, 2, 15}, Mathf::Identity(), m, Hit_)));
    // At z = 24 the slope is 1.5 high, so a ray from y = 10 should hit it at distance 8.5.
    out.push_back("ramp " + Hit(w.Raycast({25, 10, 24}, {0, -1, 0}, &h, 20, m, Ign), h));
  }
  return out;
}

TEST(MergedStatics, QueriesAnswerTheSameAsSeparateObjects) {
  Engine separateEngine;
  PhysicsWorld* separate = separateEngine.AddModule<PhysicsWorld>();
  // Set before the town is built and synced, so that each collider gets an object of its own here.
  // This world supplies the expected answers.
  separate->mergeStaticColliders = false;
  Town a(separateEngine.scene());
  // Puts the colliders into the world without a step, so nothing has moved when the survey runs.
  separate->SyncTransforms();
  const std::vector<std::string> expected = Survey(*separate, a);

  Engine mergedEngine;
  PhysicsWorld* merged = mergedEngine.AddModule<PhysicsWorld>();
  Town b(mergedEngine.scene());
  merged->SyncTransforms();
  EXPECT_EQ(merged->colliderCount(), separate->colliderCount());
  EXPECT_GE(merged->chunkCount(), 2u) << "crates span more than one cell and two layers";
  EXPECT_LE(merged->bulletObjectCount(), separate->bulletObjectCount() / 2);
  const std::vector<std::string> got = Survey(*merged, b);
  ASSERT_EQ(got.size(), expected.size());
  int hits = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], expected[i]) << "query " << i;
    // Two worlds that both found nothing would agree as well; counting the answers that name a
    // crate excludes that.
    hits += got[i].find("crate_") != std::string::npos;
  }
  EXPECT_GT(hits, 100) << "the survey reaches the crates";
}

class MergedStaticsTest : public PhysicsTest {
 protected:
  // Built after the base class, so the scene it needs already exists. SetUp then syncs it, and
  // each test begins with the compounds in place.
  Town town{scene};
  void SetUp() override { world->SyncTransforms(); }
  // Names the first thing below a point, seen from 6 m above it, or "-" for none. Triggers are
  // left out so that the zone cannot hide what lies under it.
  std::string Down(glm::vec3 at, uint32_t mask = Physics::AllLayers) {
    RaycastHit h;
    bool found = Physics::Raycast(at + glm::vec3(0.1f, 6, 0.1f), {0, -1, 0}, h, 20, mask, QueryTriggerInteraction::Ignore);
    return found ? h.gameObject()->name : "-";
  }
  // Every crate that stands where it was built is found there.
  void ExpectCratesInPlace(const std::vector<SceneObject*>& skip) {
    for (SceneObject* c : town.crates) {
      // Crates a test has moved or switched off are passed in skip and left unchecked.
      if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
      EXPECT_EQ(Down(c->transform()->position()), c->name);
    }
  }
};

TEST_F(MergedStaticsTest, MembersMovedSwitchedOffOrRelayeredLeaveTheirNeighboursInPlace) {
  const size_t chunks = world->chunkCount();
  // The first, a middle and the last member of the first cell move; each is seen at once where
  // it went and nowhere else.
  std::vector<SceneObject*> gone;
  for (int i : {0, 3, 7}) {
    SceneObject* c = town.crates[static_cast<size_t>(i)];
    glm::vec3 from = c->transform()->position();
    // Rows are 9 m apart, so 4.5 m along z puts the crate midway between two rows, where no other
    // crate stands. The two lookups follow without a step in between.
    c->transform()->SetPosition(from + glm::vec3(0, 0, 4.5f));
    EXPECT_EQ(Down(from + glm::vec3(0, 0, 4.5f)), c->name);
    EXPECT_EQ(Down(from), "floor");
    gone.push_back(c);
    // Checked after each single move, so damage to a neighbour shows at the move that caused it.
    ExpectCratesInPlace(gone);
  }
  // Switched off: gone from queries; back on: found again.
  SceneObject* off = town.crates[12];
  off->SetActive(false);
  EXPECT_EQ(Down(off->transform()->position()), "floor");
  ExpectCratesInPlace({town.crates[0], town.crates[3], town.crates[7], off});
  off->SetActive(true);
  EXPECT_EQ(Down(off->transform()->position()), off->name);
  // A new layer: answers to the new mask only.
  SceneObject* moved = town.crates[4];
  // Crate 4 is on layer 0 because 4 is not a multiple of 3; the lookups below depend on that.
  ASSERT_EQ(moved->layer(), 0);
  moved->SetLayer(11);
  EXPECT_EQ(Down(moved->transform()->position(), 1u << 11), moved->name);
  EXPECT_EQ(Down(moved->transform()->position(), 1u << 0), "floor");
  // Steps change none of it.
  Run(0.5f);
  // Crate 4 need not be skipped: it changed layer but not place, and this lookup uses all layers.
  ExpectCratesInPlace({town.crates[0], town.crates[3], town.crates[7]});
  EXPECT_GE(world->chunkCount(), chunks) << "a cell of layer 11 joined";
}

// Drops a ball on each of two neighbouring crates of the same layer, one of them with a bouncy
// material. The contact must name the crate that was hit, and the material must affect that crate
// alone.
TEST_F(MergedStaticsTest, ContactsNameTheMemberAndUseItsSurface) {
  struct Hits : Component {
    std::vector<std::string> names;
    void OnCollisionEnter(const Collision& c) override { names.push_back(c.gameObject ? c.gameObject->name : "?"); }
  };
  PhysicMaterial bouncy;
  bouncy.bounciness = 1.0f;
  bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
  SceneObject* springy = town.crates[1];
  SceneObject* plain = town.crates[2];
  springy->GetComponent<BoxCollider>()->SetMaterial(bouncy);
  // The recorder is attached before a frame runs, so the first name it holds is the first thing
  // the ball touched.
  auto drop = [&](SceneObject* onto) {
    SceneObject* b = Ball("ball", onto->transform()->position() + glm::vec3(0, 4, 0), 0.3f);
    return std::make_pair(b, b->AddComponent<Hits>());
  };
  auto [bounceBall, bounceHits] = drop(springy);
  auto [restBall, restHits] = drop(plain);
  float restTop = plain->GetComponent<BoxCollider>()->bounds().max().y;
  float peak = 0.0f;
  bool landed = false;
  for (int f = 0; f < 90; ++f) {
    engine.RunFrames(1);
    // Height of the ball's centre above the crate's top. It is 0.3 at rest, so falling below 0.4
    // counts as landed, and the peak is followed from then on.
    float y = bounceBall->transform()->position().y - springy->GetComponent<BoxCollider>()->bounds().max().y;
    if (y < 0.4f) landed = true;
    if (landed) peak = std::max(peak, y);
  }
  ASSERT_FALSE(bounceHits->names.empty());
  EXPECT_EQ(bounceHits->names.front(), springy->name);
  ASSERT_FALSE(restHits->names.empty());
  EXPECT_EQ(restHits->names.front(), plain->name);
  EXPECT_GT(peak, 2.0f) << "the bouncy member's own surface";
  // The top of crate 2 is at 1.0 + 1.0 = 2.0, so a ball of radius 0.3 that does not bounce settles
  // at 2.3.
  EXPECT_NEAR(restBall->transform()->position().y, restTop + 0.3f, 0.03f) << "its neighbour's plain one";
}

}  // namespace
}  // namespace engine::test
