/*
 * Runs the console's navmesh command against an engine with no mesh, then with one baked from a
 * single box, and checks the scene object it adds and removes. A second test checks that loading a
 * scene empties the navigation module.
 */
#include <gtest/gtest.h>

#include "app/NavDebugView.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavModule.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

namespace {

TEST(NavDebugView, TogglesAnEdgeMeshOfTheScenesNavigationMesh) {
  engine::Engine e;
  auto* nav = e.AddModule<engine::NavModule>();
  e.AddModule<engine::RenderModule>(e);
  app::InstallNavDebugView(e);

  // Tried before SetMesh, so the command has to refuse with a reason.
  auto r = e.console().Execute("navmesh");
  EXPECT_FALSE(r.ok) << "nothing baked yet";
  EXPECT_NE(r.output.find("no navigation mesh"), std::string::npos);

  engine::NavInputGeometry geom;
  geom.AddBox({0, -0.5f, 0}, glm::quat(1, 0, 0, 0), {10, 0.5f, 10});
  auto mesh = std::make_shared<engine::NavMesh>();
  ASSERT_TRUE(mesh->Bake(geom, {}, ""));
  nav->SetMesh(mesh);
  // Taken from the mesh itself, so the check below does not depend on how the bake divides the
  // floor.
  size_t edges = mesh->DebugEdges().size();
  ASSERT_GT(edges, 0u);

  r = e.console().Execute("navmesh");
  ASSERT_TRUE(r.ok) << r.output;
  engine::SceneObject* view = e.scene().Find("NavMeshDebug");
  ASSERT_NE(view, nullptr);
  auto* renderer = view->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // Each edge is drawn as two triangles.
  EXPECT_EQ(renderer->mesh->triangleCount(), edges * 2);

  EXPECT_TRUE(e.console().Execute("navmesh").ok);
  EXPECT_EQ(e.scene().Find("NavMeshDebug"), nullptr) << "a second call hides it";
}

TEST(NavDebugView, ANewSceneDropsTheOldMesh) {
  engine::Engine e;
  auto* nav = e.AddModule<engine::NavModule>();
  engine::NavInputGeometry geom;
  geom.AddBox({0, -0.5f, 0}, glm::quat(1, 0, 0, 0), {5, 0.5f, 5});
  auto mesh = std::make_shared<engine::NavMesh>();
  ASSERT_TRUE(mesh->Bake(geom, {}, ""));
  nav->SetMesh(mesh);
  ASSERT_TRUE(e.LoadScene("Empty"));
  // The test still holds its own pointer to the mesh, so it is the module that must let go of it.
  EXPECT_FALSE(nav->mesh().IsReady());
}

}  // namespace
