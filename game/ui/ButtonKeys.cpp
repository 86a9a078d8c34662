/*
 * Turns keys, pad buttons and triggers into Press and Release calls on the on-screen buttons, and
 * the pad's sticks into values for the joystick and the camera. Start has to run first, because it
 * sizes held_ and triggerDown_ with one slot per binding and Update walks them by the same index.
 * Update notes the button it pressed in held_ and then calls Steer for the left stick, while
 * LateUpdate writes the right stick's look. steering_ and looking_ remember that a stick was in
 * use, so its output is zeroed once when it comes back to rest.
 */
#include "game/ui/ButtonKeys.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/UpdateOrder.h"
#include "engine/input/InputModule.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/touch/ScrollCircle.h"
#include "game/ui/SkillButton.h"
#include "game/ui/WeaponButton.h"

namespace game {

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::KeyCode;
using K = AnimatorStates::SkillList;

// With dz 0.2, a push of length 0.6 comes out at (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
// The cap at 1 holds back a diagonal longer than 1.
glm::vec2 DeadZone(glm::vec2 v, float dz) {
  const float len = glm::length(v);
  // Leaving here for a resting stick also keeps the division by len below away from zero.
  if (len <= dz) return glm::vec2(0.0f);
  // Past the dead zone the push starts again from 0, so a light push still moves slowly.
  return v / len * std::min(1.0f, (len - dz) / (1.0f - dz));
}

}  // namespace

ButtonKeys::ButtonKeys() {
  // Before the frame steps that read the sticks, and before the cameras' after-frame turn.
  order = engine::UpdateOrder::kInput;
  bindings = DefaultBindings();
}

std::vector<ButtonKeys::Binding> ButtonKeys::DefaultBindings() {
  const auto none = KeyCode::None;
  return {
      {KeyCode::J, none, GamepadButton::Count, GamepadAxis::TriggerRight, {K::Gas, K::planeFire, K::Attack}},
      {KeyCode::K, none, GamepadButton::X, GamepadAxis::TriggerLeft, {K::Brake, K::planeFire2, K::Ability}},
      {KeyCode::W, KeyCode::UpArrow, GamepadButton::Count, GamepadAxis::Count, {K::Gas}},
      {KeyCode::S, KeyCode::DownArrow, GamepadButton::Count, GamepadAxis::Count, {K::Brake}},
      {none, none, GamepadButton::A, GamepadAxis::Count, {K::Jump, K::upFly, K::planeUp}},
      {none, none, GamepadButton::B, GamepadAxis::Count, {K::Sprint, K::DownFly, K::planeDown}},
      {KeyCode::R, none, GamepadButton::Count, GamepadAxis::Count, {K::upFly, K::planeUp}},
      {KeyCode::C, none, GamepadButton::Count, GamepadAxis::Count, {K::DownFly, K::planeDown}},
      {KeyCode::F, none, GamepadButton::Y, GamepadAxis::Count, {K::UpCar, K::DownCar}},
      {KeyCode::G, none, GamepadButton::LeftShoulder, GamepadAxis::Count, {K::fly, K::flying}},
      {KeyCode::Q, none, GamepadButton::RightShoulder, GamepadAxis::Count, {}, true},
  };
}

void ButtonKeys::Start() {
  for (SkillButton* b : gameObject()->GetComponentsInChildren<SkillButton>(true)) buttons_.push_back(b);
  weaponButton_ = gameObject()->GetComponentInChildren<WeaponButton>(true);
  held_.assign(bindings.size(), Held{});
  triggerDown_.assign(bindings.size(), false);
}

SkillButton* ButtonKeys::Shown(const Binding& b) const {
  // The kinds are the outer loop, so the binding's order decides and not the order of the buttons:
  // with Gas and Attack both on screen, J presses Gas.
  for (SkillList kind : b.kinds)
    for (const engine::Ref<SkillButton>& r : buttons_)
      if (SkillButton* s = r.get(); s && s->skillType == kind && s->gameObject()->activeInHierarchy()) return s;
  return nullptr;
}

void ButtonKeys::Update() {
  engine::InputModule* in = engine::InputModule::Current();
  if (!in) return;
  // bindings is public and can change after Start, so the loop also stops at the slots that Start
  // made.
  for (size_t i = 0; i < bindings.size() && i < held_.size(); ++i) {
    const Binding& b = bindings[i];
    // Last frame's state is kept before it is overwritten. A trigger counts as down only in the
    // frame it passes 0.5, and as held for as long as it stays above.
    bool trigger = triggerDown_[i];
    if (b.trigger != GamepadAxis::Count) triggerDown_[i] = in->GetGamepadAxis(b.trigger) > 0.5f;
    const bool down = in->GetKeyDown(b.key) || in->GetKeyDown(b.key2) || in->GetGamepadButtonDown(b.pad) ||
                      (triggerDown_[i] && !trigger);
    const bool held = in->GetKey(b.key) || in->GetKey(b.key2) || in->GetGamepadButton(b.pad) || triggerDown_[i];
    Held& h = held_[i];
    // One press at a time for each binding: a second key of the same binding does nothing while
    // the first has a button down, and the button is let go only when all of the binding's inputs
    // are up.
    if (down && !h.skill && !h.weapon) {
      if (b.weapon) {
        if (WeaponButton* w = weaponButton_.get(); w && w->gameObject()->activeInHierarchy()) {
          h.weapon = w;
          w->Press();
        }
      } else if (SkillButton* s = Shown(b)) {
        h.skill = s;
        s->Press();
      }
    } else if (!held) {
      // Let go on the button it pressed, even if its group went off screen meanwhile.
      if (SkillButton* s = h.skill.get()) s->Release();
      if (WeaponButton* w = h.weapon.get()) w->Release();
      h = Held{};
    }
  }
  Steer();
}

void ButtonKeys::Steer() {
  engine::InputModule* in = engine::InputModule::Current();
  FacadeServices* f = FacadeServices::Instance();
  PlayerInfo* hero = f ? f->MainPlayer.get() : nullptr;
  ScrollCircle* stick = hero ? hero->nowSroll.get() : nullptr;
  // A finger on the joystick takes over. steering_ is dropped without touching inputValue, so the
  // finger's own value is not zeroed.
  if (!in || !stick || stick->pointerId() != ScrollCircle::kNoPointer) {
    steering_ = false;
    return;
  }
  const glm::vec2 v = DeadZone({in->GetGamepadAxis(GamepadAxis::LeftX), in->GetGamepadAxis(GamepadAxis::LeftY)},
                               stickDeadZone);
  if (v != glm::vec2(0.0f)) {
    stick->inputValue = v;
    steering_ = true;
  } else if (steering_) {
    // Written once after the pad's own push, so an idle pad does not keep overwriting the
    // joystick.
    stick->inputValue = glm::vec2(0.0f);
    steering_ = false;
  }
}

void ButtonKeys::LateUpdate() {
  engine::InputModule* in = engine::InputModule::Current();
  FacadeServices* f = FacadeServices::Instance();
  PlayerInfo* hero = f ? f->MainPlayer.get() : nullptr;
  if (!in || !hero) return;
  const glm::vec2 look = DeadZone({in->GetGamepadAxis(GamepadAxis::RightX), in->GetGamepadAxis(GamepadAxis::RightY)},
                                  stickDeadZone);
  PlayerController* pc = hero->PlayerC.get();
  if (look != glm::vec2(0.0f)) {
    // The camera takes its look as a turn per frame, scaled by its own multiplier.
    const float k = engine::Time::deltaTime() / (pc && pc->deltaTimeMultiplier > 0.0f ? pc->deltaTimeMultiplier : 1.0f);
    // At full yaw, a 0.02 s frame and a multiplier of 2 give 180 * 0.02 / 2 = 1.8, which the
    // camera's multiplier brings back to 3.6 degrees. Pitch has its sign turned round.
    hero->state.mouseLook = glm::vec2(look.x * lookYawSpeed * k, -look.y * lookPitchSpeed * k);
    if (pc) pc->stopTouche = true;
    looking_ = true;
  } else if (looking_) {
    // Without this the last look would stay in the state and stopTouche would stay set after the
    // stick is released.
    hero->state.mouseLook = glm::vec2(0.0f);
    if (pc) pc->stopTouche = false;
    looking_ = false;
  }
}

}  // namespace game
