#include "game/character/PlayerInfo.h"

#include "engine/input/Input.h"
#include "engine/ragdoll/RagdollController.h"

namespace game {

PlayerInfo::PlayerInfo() = default;
PlayerInfo::~PlayerInfo() = default;

void PlayerInfo::OnUpdate() {
  if (!mainRole) return;
  using engine::Input;
  using engine::KeyCode;
  InputDir();
  // A jump request (the button's too) lasts until here: the locomotion, registered first, has
  // seen it once.
  state.jump = Input::GetKeyDown(KeyCode::Space);
  if (Input::GetKeyDown(KeyCode::LeftShift)) state.sprint = !state.sprint;
  if (CarControllerBase* car = Cc.get()) {
    if (Input::GetKeyDown(KeyCode::Space)) car->stopCar = true;
    if (Input::GetKeyUp(KeyCode::Space)) car->stopCar = false;
  }
}

void PlayerInfo::ClosePuppet() {
  engine::RagdollController* p = puppet.get();
  if (!p || DeaDying) return;
  p->SetMode(engine::RagdollMode::Disabled);
  p->SetEnabled(false);
}

}  // namespace game
