#include "content/character/CharacterContent.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/character/CharacterTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AudioManager.h"
#include "game/facade/GameFacade.h"
#include "game/touch/ScrollCircle.h"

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

// The player's action buttons from the console, for scripted runs before the buttons exist on
// screen: the same operations the buttons call.
engine::Console::Result Act(const std::vector<std::string>& args) {
  const std::string usage = "usage: act <jump|sprint|ability|attack|stopattack|fly|climb N|descend N> (N from 0 to 3)";
  if (args.empty()) return {false, usage};
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = f ? f->MainPlayer.get() : nullptr;
  if (!p) return {false, "act: there is no player in this scene"};
  const std::string& a = args[0];
  if (a == "climb" || a == "descend") {
    char* end = nullptr;
    const float n = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : -1.0f;
    if (args.size() != 2 || end == args[1].c_str() || *end != '\0' || !(n >= 0.0f && n <= 3.0f))
      return {false, "act " + a + ": give a number from 0 to 3 (" + usage + ")"};
    (a == "climb" ? p->upForce : p->downForce) = n;
    return {true, a + " " + args[1]};
  }
  if (args.size() != 1) return {false, usage};
  if (a == "jump") {
    p->OnJump();
  } else if (a == "sprint") {
    p->OnSprint();
  } else if (a == "ability") {
    p->OnAbility();
  } else if (a == "attack") {
    p->OnReadyAttack();
  } else if (a == "stopattack") {
    p->StopAttack();
  } else if (a == "fly") {
    p->OnFly(nullptr);
    return {true, p->Fly ? "flying" : "on foot"};
  } else {
    return {false, "act: no action '" + a + "' (" + usage + ")"};
  }
  return {true, a};
}

}  // namespace

void CharacterContent::Register(engine::Engine& e) {
  CharacterTemplate::Register(e);
  e.RegisterDumpSection("player", [] { return DumpPlayer(); });
  e.console().Register("act", "act <jump|sprint|ability|attack|stopattack|fly|climb N|descend N>: the player's action buttons",
                       engine::Console::Args{1, 2}, [](const std::vector<std::string>& args) { return Act(args); });
  if (!e.GetModule<PlayerArrival>()) e.AddModule<PlayerArrival>(e);
}

game::PlayerInfo* CharacterContent::SpawnPlayer(engine::Scene& s) {
  engine::SceneObject* start = s.Find("PlayerStart");
  game::GameFacade* facade = game::GameFacade::Instance();
  engine::Engine* e = engine::Engine::Current();
  if (!start || !e || (facade && facade->MainPlayer)) return nullptr;

  engine::SceneObject* player =
      e->Instantiate(CharacterTemplate::kPlayerPath, start->transform()->position(), start->transform()->rotation());
  auto* info = player ? player->GetComponentInChildren<game::PlayerInfo>() : nullptr;
  if (!info) return nullptr;
  // Footsteps from their own source, so they never cut the voice short.
  info->audioLeg = game::AudioManager::SetRoleSound(s.CreateObject("LegSound", info->gameObject()));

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
    info->ChangeSc(facade->mainSc.get());
    // The locomotion first, then the role: a jump request from a button is seen by the
    // locomotion before the role's own step clears it.
    facade->AddUpdate(info->PlayerC.get());
    facade->AddUpdate(info);
  }
  return info;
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
  j["flying"] = p->Fly;
  // The follow camera's orientation in degrees (pitch positive looking down).
  j["cameraYaw"] = pc ? pc->cameraTargetYaw : 0.0f;
  j["cameraPitch"] = pc ? pc->cameraTargetPitch : 0.0f;
  return j;
}

}  // namespace content
