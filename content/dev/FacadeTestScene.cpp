/*
 * Sets up the few objects the game facade needs to run by itself: a floor, a respawn point and a
 * canvas. They are created first, then handed to the facade through its fields, and the touch
 * controls are built once those fields are set.
 */
#include "content/dev/FacadeTestScene.h"

#include "content/touch/TouchControls.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/facade/GameFacade.h"

namespace content {

void FacadeTestScene::Build(engine::Scene& s) {
  // The ground comes first so its collider is live when the facade's set-up measures it.
  engine::SceneObject* ground = s.CreateObject("Ground");
  // Half the box's height of 1 below zero, which puts the walking surface at y 0.
  ground->transform()->SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(400.0f, 1.0f, 300.0f));

  engine::SceneObject* respawn = s.CreateObject("ResetPos");
  respawn->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));

  engine::SceneObject* canvas = s.CreateObject("Canvas");

  auto* facade = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
  facade->ground = ground;
  facade->ResetPos = respawn;
  facade->canvas = canvas;
  TouchControls::Build(canvas, facade);
}

void FacadeTestScene::Register(engine::Engine& e) {
  e.RegisterScene(kSceneName, engine::SceneDef{nullptr, Build});
}

}  // namespace content
