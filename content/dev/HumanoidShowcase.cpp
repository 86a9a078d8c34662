/*
 * Builds a still line-up of eight humanoids in front of a camera, each frozen in one pose of one
 * clip. Register gives the engine a scene entry whose callback runs Build. Build sets up camera,
 * light and floor, then walks a local table of clip, time, look and yaw. Each figure gets its own
 * controller with a single state.
 */
#include "content/dev/HumanoidShowcase.h"

#include <string>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {

void HumanoidShowcase::Register(engine::Engine& e) {
  e.RegisterScene(kSceneName, engine::SceneDef{nullptr, [](engine::Scene& s) { Build(s); }});
}

void HumanoidShowcase::Build(engine::Scene& scene) {
  using engine::Mathf;
  engine::SceneObject* cam = scene.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  cam->transform()->SetPosition({0.0f, 2.0f, -7.0f});
  cam->transform()->LookAt({0.0f, 0.9f, 0.0f});
  engine::SceneObject* sun = scene.CreateObject("Sun");
  sun->transform()->SetEulerAngles({45.0f, 20.0f, 0.0f});
  sun->AddComponent<engine::Light>();
  scene.CreateObject("Floor")->AddComponent<engine::MeshRenderer>(
      engine::Mesh::Plane(40, 40), engine::Material::Create({0.55f, 0.58f, 0.55f, 1.0f}));
  struct Shown {
    const char* clip;
    float time;  // normalised
    HumanoidLook look;
    float yaw;  // turned from facing the camera
  };
  const Shown line[] = {
      {"Walk", 0.25f, HumanoidLook::Player, 10.0f},  {"AimRifle", 0.0f, HumanoidLook::Soldiers, 0.0f},
      {"SitCar", 0.0f, HumanoidLook::Police, -5.0f}, {"Dying", 1.0f, HumanoidLook::Thugs, 40.0f},
      {"Run", 0.6f, HumanoidLook::Rednecks, 15.0f},  {"Swing3", 0.28f, HumanoidLook::Mafia, -10.0f},
      {"Fly", 0.0f, HumanoidLook::Bandits, 70.0f},   {"Kick", 0.44f, HumanoidLook::Civilians, -10.0f},
  };
  for (int i = 0; i < static_cast<int>(std::size(line)); ++i) {
    const Shown& s = line[i];
    // A std::string, so the comparisons below go by content; comparing the table's const char*
    // would compare pointers.
    const std::string clip = s.clip;
    // Centres the row on x = 0: i = 0 stands at -5.25 and i = 7 at -5.25 + 10.5 = 5.25. A longer
    // table needs a new start value.
    const float x = -5.25f + 1.5f * static_cast<float>(i);
    const bool sits = clip == "SitCar";
    engine::SceneObject* m = Humanoid::Build(scene, s.look, nullptr, "Humanoid " + clip);
    // Figures face +Z and the camera sits at z = -7, hence the 180 degrees.
    m->transform()->SetPositionAndRotation({x, sits ? 0.45f : 0.0f, 0.0f}, Mathf::Euler(0.0f, 180.0f + s.yaw, 0.0f));
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "showcase " + clip;
    // Get returns null for an unknown name, so the table must spell the clip names exactly.
    c->AddLayer("Base Layer").AddState(clip, HumanoidClips::Get(clip));
    c->Compile();
    auto* a = m->GetComponent<engine::Animator>();
    a->SetController(c);
    a->applyRootMotion = false;
    // With time stopped, the pose picked by Play stays: 0.25 of Walk is the left foot's strike.
    a->speed = 0.0f;
    a->Play(clip, 0, s.time);
    if (clip == "AimRifle") {
      // The grip's +Z runs along the fingers; the 0.8 long box centred at 0.2 reaches from -0.2 to
      // 0.6.
      engine::SceneObject* rifle = scene.CreateObject("Rifle", m->transform()->FindDeep("RightHandGrip")->gameObject());
      rifle->transform()->SetLocalPosition({0.0f, 0.0f, 0.2f});
      rifle->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.05f, 0.08f, 0.8f}),
                                                engine::Material::Create({0.1f, 0.1f, 0.1f, 1.0f}));
    }
    if (sits) {
      engine::SceneObject* seat = scene.CreateObject("Seat");
      seat->transform()->SetPosition({x, 0.25f, 0.0f});
      seat->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(0.5f)),
                                               engine::Material::Create({0.35f, 0.2f, 0.1f, 1.0f}));
    }
  }
}

}  // namespace content
