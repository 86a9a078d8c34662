/*
 * Builds a bare test ground out of solid boxes: a floor, a wall and a ramp, with a light, a start
 * marker, a camera and the game facade. Register passes Build to the engine as the scene's
 * callback, and Build puts the three solids together through one helper.
 */
#include "content/dev/MotionTestScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/facade/GameFacade.h"

namespace content {

namespace {

// Gives collider and mesh the same size, so what is seen is what is hit. The position is the box's
// centre: the wall, 0.4 thick at z = 25.2, has its near face at 25.
void Solid(engine::Scene& s, const std::string& name, glm::vec3 center, glm::vec3 size, glm::vec3 euler,
           const engine::MaterialPtr& m) {
  engine::SceneObject* o = s.CreateObject(name);
  o->transform()->SetPositionAndRotation(center, engine::Mathf::Euler(euler));
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  o->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size), m);
}

}  // namespace

void MotionTestScene::Register(engine::Engine& e) { e.RegisterScene(kSceneName, engine::SceneDef{nullptr, Build}); }

void MotionTestScene::Build(engine::Scene& s) {
  auto grey = engine::Material::Create(glm::vec4(0.62f, 0.64f, 0.66f, 1.0f), "motion_floor");
  auto brick = engine::Material::Create(glm::vec4(0.72f, 0.45f, 0.35f, 1.0f), "motion_wall");
  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
  sun->AddComponent<engine::Light>();
  // One metre thick and centred at -0.5, so its top is y = 0, the height of the start marker.
  Solid(s, "Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, {0, 0, 0}, grey);
  // A wall across the run line 25 m ahead, to jump at and run up.
  Solid(s, "Wall", {0.0f, 4.0f, 25.2f}, {20.0f, 8.0f, 0.4f}, {0, 0, 0}, brick);
  // A 20 degree slope off to the side, for standing still on a hill.
  Solid(s, "Ramp", {-12.0f, 1.0f, 10.0f}, {8.0f, 0.4f, 12.0f}, {-20.0f, 0, 0}, grey);
  engine::SceneObject* startMarker = s.CreateObject("PlayerStart");
  startMarker->transform()->SetPosition({0.0f, 0.0f, 0.0f});
  engine::SceneObject* camObj = s.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({0.0f, 3.0f, -6.0f});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 60.0f;
  s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
}

}  // namespace content
