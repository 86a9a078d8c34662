#include "content/spine/SpineScene.h"

#include "content/touch/TouchControls.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ragdoll/RagdollController.h"
#include "engine/ui/UiModule.h"
#include "game/core/FacadeSeams.h"
#include "game/character/PlayerInfo.h"
#include "game/core/GameFacade.h"
#include "game/core/SpineDevTools.h"
#include "game/platform/ADHelper.h"
#include "game/platform/SDKManager.h"

namespace content {

namespace {

// The facade measures the map from the ground collider's bounds.
bool ColliderBoundsSize(engine::SceneObject& obj, glm::vec3& size) {
  auto* c = obj.GetComponent<engine::Collider>();
  if (!c) return false;
  size = c->bounds().size();
  return true;
}

// The phone's answer to "hide combat?", through the bridge when there is one (desktop: false).
bool HostHidesCombat() { return game::ADHelper::IsShowGameAttack(); }

}  // namespace

// The pool takes a role back with its ragdoll stiff again, ready for its next life.
void RestoreRagdoll(game::PlayerInfo& role) {
  if (engine::RagdollController* puppet = role.puppet.get()) {
    puppet->pinWeight = 1.0f;
    puppet->muscleWeight = 1.0f;
  }
}

bool PointerOverUI(const glm::vec2& screen) {
  engine::Engine* e = engine::Engine::Current();
  auto* ui = e ? e->GetModule<engine::UiModule>() : nullptr;
  return ui && ui->IsPointerOverUI(screen);
}

void WireSpineSeams() {
  if (!game::FacadeSeams::pointerOverUI) game::FacadeSeams::pointerOverUI = PointerOverUI;
  if (!game::FacadeSeams::restoreRagdoll) game::FacadeSeams::restoreRagdoll = RestoreRagdoll;
  if (!game::FacadeSeams::colliderBoundsSize) game::FacadeSeams::colliderBoundsSize = ColliderBoundsSize;
  if (!game::FacadeSeams::showGameAttack) game::FacadeSeams::showGameAttack = HostHidesCombat;
}

void BuildSpineTest(engine::Scene& s) {
  // The ground comes first so its collider is live when the facade's set-up measures it.
  engine::SceneObject* ground = s.CreateObject("Ground");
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

void RegisterSpine(engine::Engine& e) {
  WireSpineSeams();
  // Before any script is read: a script may use the progress commands from its first line.
  game::SpineDevTools::Install(e);
  e.RegisterScene("SpineTest", engine::SceneDef{nullptr, BuildSpineTest});
}

}  // namespace content
