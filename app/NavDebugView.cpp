/*
 * Registers a console command that toggles a drawing of the navigation mesh. Showing turns the
 * mesh's debug edges into one coloured mesh on a new scene object; hiding destroys that object.
 * The object, found by name, is the whole on/off state, so no flag has to be kept in step with the
 * scene.
 */
#include "app/NavDebugView.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavModule.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace app {

namespace {

constexpr const char* kViewName = "NavMeshDebug";

// One upright quad per edge, drawn from both sides.
engine::MeshPtr EdgeMesh(const std::vector<engine::NavDebugEdge>& edges) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "navmesh-debug";
  for (const auto& e : edges) {
    float h = e.boundary ? 0.6f : 0.08f;
    glm::vec4 colour = e.boundary ? glm::vec4(1.0f, 0.2f, 0.15f, 1.0f) : glm::vec4(0.2f, 1.0f, 0.4f, 1.0f);
    // The lift keeps the quads' lower edge 0.05 above the navigation mesh, so they do not start
    // level with the surface they outline.
    glm::vec3 lift(0.0f, 0.05f, 0.0f), up(0.0f, h, 0.0f);
    // Indices are relative to the edge's first vertex. The third edge starts at vertex 8, so its
    // triangles are 8, 10, 9 and 8, 11, 10.
    uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (glm::vec3 p : {e.a + lift, e.b + lift, e.b + lift + up, e.a + lift + up}) {
      mesh->vertices.push_back(p);
      mesh->normals.emplace_back(0.0f, 1.0f, 0.0f);
      mesh->uv.emplace_back(0.0f, 0.0f);
      mesh->colors.push_back(colour);
    }
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->indices.push_back(base + i);
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

void InstallNavDebugView(engine::Engine& e) {
  e.console().Register("navmesh", "navmesh: shows or hides the navigation mesh", [&e](const std::vector<std::string>&) {
    engine::Scene& s = e.scene();
    // Inactive objects count as well, so a view that was switched off is removed instead of
    // getting a twin.
    if (engine::SceneObject* view = s.FindIncludingInactive(kViewName)) {
      s.Destroy(view);
      return engine::Console::Result{true, "navigation mesh hidden"};
    }
    auto* nav = e.GetModule<engine::NavModule>();
    if (!nav || !nav->mesh().IsReady()) return engine::Console::Result{false, "navmesh: this scene has no navigation mesh"};
    // The edges are taken at this moment: a navigation mesh that changes later shows up after
    // hiding and showing again.
    auto edges = nav->mesh().DebugEdges();
    auto material = engine::Material::Create(glm::vec4(1.0f), "navmesh-debug");
    material->unlit = true;
    material->doubleSided = true;
    engine::SceneObject* view = s.CreateObject(kViewName);
    view->AddComponent<engine::MeshRenderer>(EdgeMesh(edges), material);
    return engine::Console::Result{true, "navigation mesh shown: " + std::to_string(edges.size()) + " edges"};
  });
}

}  // namespace app
