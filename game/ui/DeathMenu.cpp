/*
 * Shows the death panel and runs the respawn as one timed routine. ShowDeadPanle starts ResetPos
 * on the menus component, and ResetPos moves the player, charges through TakeFee, waits again,
 * then hides the panel and calls Init on the player. The routine holds the menus by Ref and looks
 * them up after each wait.
 */
#include "game/ui/DeathMenu.h"

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"

namespace game {

void DeathMenu::ShowDeadPanle(UImanage& ui) {
  if (engine::SceneObject* d = ui.deadPanel.get()) d->SetActive(true);
  if (FacadeServices* f = ui.facade.get()) f->PlayUiSound("ui/DeadSound");
  ui.StartRoutine(ResetPos(engine::Ref<UImanage>(&ui)));
}

bool DeathMenu::TakeFee(int& moneys) {
  // Exactly 200 is not enough: 200 stays 200, while 201 becomes 1.
  if (moneys <= kFee) return false;
  moneys -= kFee;
  return true;
}

engine::Routine DeathMenu::ResetPos(engine::Ref<UImanage> ref) {
  const float first = kBeforeMove;
  co_await engine::Seconds(first);
  UImanage* ui = ref.get();
  FacadeServices* f = ui ? ui->facade.get() : nullptr;
  PlayerInfo* hero = ui ? ui->Hero() : nullptr;
  if (!f) f = FacadeServices::Instance();
  if (hero && f) {
    // The root is what gets moved when the player has one, otherwise the player's own object.
    engine::SceneObject* root = hero->rootTransform ? hero->rootTransform.get() : hero->gameObject();
    if (engine::SceneObject* spot = f->ResetPos.get())
      root->transform()->SetPositionAndRotation(spot->transform()->position(), spot->transform()->rotation());
    // With a separate root, the player's local offset and turn are cleared so that no drift from
    // before the death is added to the respawn pose.
    if (root != hero->gameObject())
      hero->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
    if (engine::RagdollController* puppet = hero->puppet.get())
      if (engine::Transform* joint = puppet->firstJoint()) joint->SetLocalPosition(glm::vec3(0.0f));
    if (engine::Rigidbody* body = hero->Rgbody.get()) body->SetVelocity(glm::vec3(0.0f));
    // The text appears only if the fee was really taken, 3 units above the player's new position.
    if (TakeFee(f->userData.Moneys))
      f->ShowTextUi(hero->transform()->position() + glm::vec3(0.0f, 3.0f, 0.0f), kFeeText, 3.0f);
  }
  const float second = kBeforeRevive;
  co_await engine::Seconds(second);
  // The pointer from before the wait may be stale by now, so it is fetched again.
  ui = ref.get();
  if (!ui) co_return;
  if (engine::SceneObject* d = ui->deadPanel.get()) d->SetActive(false);
  if (FacadeServices* fs = ui->facade.get()) fs->PlayUiSound("ui/menuChange");
  if (PlayerInfo* h = ui->Hero()) h->Init();
}

}  // namespace game
