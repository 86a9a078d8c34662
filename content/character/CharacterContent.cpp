#include "content/character/CharacterContent.h"

#include <cmath>

#include "content/character/CharacterTemplate.h"
#include "content/character/DevPlayerInput.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/GameFacade.h"

namespace content {

namespace {

// After any scene is built: the player arrives where the scene's designer put its start marker.
class PlayerArrival : public engine::EngineModule {
 public:
  explicit PlayerArrival(engine::Engine& e) : engine_(e) {}
  void SceneChanged() override { CharacterContent::SpawnPlayer(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

void Solid(engine::Scene& s, const std::string& name, glm::vec3 center, glm::vec3 size, glm::vec3 euler,
           const engine::MaterialPtr& m) {
  engine::SceneObject* o = s.CreateObject(name);
  o->transform()->SetPositionAndRotation(center, engine::Mathf::Euler(euler));
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  o->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size), m);
}

}  // namespace

void CharacterContent::Register(engine::Engine& e) {
  CharacterTemplate::Register(e);
  game::FollowCameraRig::InstallSeams();
  e.RegisterScene(kTestScene, engine::SceneDef{nullptr, [](engine::Scene& s) { BuildTestScene(s); }});
  e.RegisterDumpSection("player", [] { return DumpPlayer(); });
  if (!e.GetModule<PlayerArrival>()) e.AddModule<PlayerArrival>(e);
}

game::PlayerInfo* CharacterContent::SpawnPlayer(engine::Scene& s) {
  engine::SceneObject* start = s.Find("PlayerStart");
  game::GameFacade* facade = game::GameFacade::Instance();
  engine::Engine* e = engine::Engine::Current();
  if (!start || !e || (facade && facade->MainPlayer)) return nullptr;

  engine::SceneObject* player =
      e->Instantiate(CharacterTemplate::kPlayerPath, start->transform()->position(), start->transform()->rotation());
  if (!player) return nullptr;
  player->AddComponent<DevPlayerInput>();
  auto* info = player->GetComponent<game::PlayerInfo>();

  // The rig carries the scene's camera; a scene without one gets its own.
  engine::SceneObject* rig = s.CreateObject("PlayerFollowCamera");
  rig->transform()->SetRotation(engine::Mathf::Euler(15.0f, start->transform()->eulerAngles().y, 0.0f));
  auto* framing = rig->AddComponent<game::CameraFraming>();
  framing->CameraDistance = 5.0f;
  auto* follow = rig->AddComponent<game::FollowCameraRig>();
  engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    engine::SceneObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
  }
  follow->camera = cam->gameObject();

  if (facade) {
    facade->MainPlayer = info;
    facade->VirtualCamera = rig;
    facade->ct = framing;
    facade->ChangeCamera(info);
  }
  return info;
}

void CharacterContent::BuildTestScene(engine::Scene& s) {
  auto grey = engine::Material::Create(glm::vec4(0.62f, 0.64f, 0.66f, 1.0f), "motion_floor");
  auto brick = engine::Material::Create(glm::vec4(0.72f, 0.45f, 0.35f, 1.0f), "motion_wall");
  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
  sun->AddComponent<engine::Light>();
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

nlohmann::json CharacterContent::DumpPlayer() {
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = f ? f->MainPlayer.get() : nullptr;
  if (!p) return nullptr;
  nlohmann::json j;
  j["position"] = Vec(p->transform()->position());
  engine::Rigidbody* body = p->Rgbody.get();
  j["velocity"] = Vec(body ? body->velocity() : glm::vec3(0.0f));
  game::PlayerController* pc = p->PlayerC.get();
  j["onGround"] = pc ? pc->onGround() : false;
  std::string state;
  if (engine::Animator* a = p->Anim.get()) {
    engine::AnimatorStateInfo si = a->GetCurrentAnimatorStateInfo(0);
    if (si.valid()) state = si.name();
  }
  j["state"] = state;
  return j;
}

}  // namespace content
