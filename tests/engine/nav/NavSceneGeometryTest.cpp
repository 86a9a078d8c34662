/*
 * Builds a small physics scene, collects its static colliders by layer into navigation geometry,
 * bakes a mesh from that and checks that a path respects the wall.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSceneGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::BoxCollider;

BoxCollider* Box(engine::Engine& e, const char* name, glm::vec3 pos, glm::vec3 size, int layer) {
  engine::SceneObject* o = e.scene().CreateObject(name);
  o->SetLayer(layer);
  o->transform()->SetPosition(pos);
  auto* b = o->AddComponent<BoxCollider>();
  b->SetSize(size);
  return b;
}

// A 20 m floor with a wall across most of it: the path from one side to the other goes round the end.
TEST(NavSceneGeometry, BakesFromStaticCollidersOnly) {
  engine::Engine e;
  e.AddModule<engine::PhysicsWorld>();
  Box(e, "floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
  // Spans x from -10 to 6: the west end is flush with the floor's edge, so the 4 m gap at the east
  // end is the one way round.
  Box(e, "wall", {-2, 1.5f, 0}, {16, 3, 0.5f}, 8);
  Box(e, "trigger", {6, 1, 0}, {3, 2, 3}, 0)->SetIsTrigger(true);
  BoxCollider* crate = Box(e, "crate", {0, 0.5f, 5}, {4, 1, 4}, 0);
  crate->gameObject()->AddComponent<engine::Rigidbody>();
  Box(e, "ignored", {0, 1, -6}, {4, 2, 4}, 12);

  engine::NavInputGeometry geom;
  // Layer 0 is in both masks, layer 8 only among the obstacles, and layer 12 in neither.
  const uint32_t walkable = 1u << 0, obstacles = walkable | (1u << 8);
  EXPECT_EQ(engine::CollectStaticColliders(e.scene(), walkable, obstacles, geom), 2)
      << "floor and wall; trigger, dynamic crate and other layers stay out";
  ASSERT_EQ(geom.boxes.size(), 2u);

  engine::NavMesh mesh;
  ASSERT_TRUE(mesh.Bake(geom, {}, ""));
  engine::NavPath path;
  ASSERT_TRUE(mesh.CalculatePath({-5, 0, -4}, {-5, 0, 4}, path));
  EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
  // Start and target are at x = -5, so only a bend past the wall's end can set this.
  bool roundTheEnd = false;
  for (const glm::vec3& c : path.corners) roundTheEnd |= c.x > 6.0f;
  EXPECT_TRUE(roundTheEnd) << "the wall forces the path round its end at x = 6";
}

}  // namespace
