/*
 * Sets up two humanoids for the ragdoll knock-over and a director that will run it. Build makes
 * the view, the ground and one animator controller, then assembles each figure as a root holding a
 * role with its model and, beside it, a puppet. The puppets and their blast sides go into the
 * director's list, which its routine works through later.
 */
#include "content/dev/RagdollTestScene.h"

#include <memory>
#include <string>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "content/dev/RagdollTestDirector.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ragdoll/RagdollController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

namespace content {

void RagdollTestScene::Register(engine::Engine& e) {
  e.RegisterScene(kSceneName, engine::SceneDef{nullptr, [](engine::Scene& s) { Build(s); }});
}

void RagdollTestScene::Build(engine::Scene& s) {
  // Without a current render module the settings are skipped and the rest of the scene is still
  // built.
  if (auto* r = engine::RenderModule::Current()) {
    r->settings.skyColor = {0.42f, 0.58f, 0.82f};
    r->settings.shadowDistance = 20.0f;
  }
  // From the side, so both fly across the picture: one to the left, one to the right.
  engine::SceneObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 50.0f;
  cam->transform()->SetPosition({6.5f, 1.7f, 0.0f});
  cam->transform()->LookAt({0.0f, 0.7f, 0.0f});
  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50.0f, -60.0f, 0.0f});
  sun->AddComponent<engine::Light>()->intensity = 1.3f;

  engine::SceneObject* floor = s.CreateObject("Floor");
  auto floorMat = engine::Material::Create({0.62f, 0.62f, 0.58f, 1.0f}, "floor");
  floorMat->checkerSize = 1.0f;
  floorMat->checkerContrast = 0.15f;
  floor->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane(40, 40), floorMat);
  // The visible floor is a mesh without a collider; this unseen box carries the bodies. Its centre
  // at -0.5 and height of 1 put its top level with the floor at y = 0.
  engine::SceneObject* ground = s.CreateObject("Ground");
  ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});

  // Shared by both figures. The director cross-fades to "Dying" by name, so that state name has to
  // stay the same in both places.
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "ragdoll test";
  auto& layer = controller->AddLayer("Base Layer");
  layer.AddState("Idle", HumanoidClips::Get("Idle"));
  layer.AddState("Dying", HumanoidClips::Get("Dying"));
  controller->Compile();

  auto* director = s.CreateObject("Director")->AddComponent<RagdollTestDirector>();
  struct Placed {
    const char* name;
    HumanoidLook look;
    float z;
    float side;
  };
  // Both face +Z. Front, at z = -1, is blasted from ahead and thrown towards -Z; Back, at z = 1,
  // is thrown towards +Z, so they part instead of colliding.
  for (const Placed& p : {Placed{"Front", HumanoidLook::Thugs, -1.0f, 1.0f}, Placed{"Back", HumanoidLook::Police, 1.0f, -1.0f}}) {
    // A role beside its puppet under one root, as the game's characters are put together.
    engine::SceneObject* root = s.CreateObject(std::string(p.name) + " root");
    root->transform()->SetPosition({0.0f, 0.0f, p.z});
    engine::SceneObject* role = s.CreateObject(p.name, root);
    engine::SceneObject* model = Humanoid::Build(s, p.look, role);
    auto* animator = model->GetComponent<engine::Animator>();
    animator->SetController(controller);
    animator->applyRootMotion = false;
    auto* puppet = s.CreateObject("Puppet", root)->AddComponent<engine::RagdollController>();
    // Needs the finished model, since the puppet is built from its animator.
    puppet->Build(animator);
    director->victims.push_back({puppet, p.side});
  }
}

}  // namespace content
