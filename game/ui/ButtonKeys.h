#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "game/core/AnimatorStates.h"

namespace game {

class SkillButton;
class WeaponButton;

// The desktop keys and the gamepad press the same on-screen buttons a finger does, so they reach
// exactly the actions the screen offers at that moment: a binding names button kinds in order,
// and the first of them on screen is pressed (and let go again when the key comes up). Besides,
// the pad's left stick moves or steers through the joystick in use while no finger holds it, and
// its right stick turns the camera. Lives on the game canvas; finds its buttons under it once.
class ButtonKeys : public engine::Component {
 public:
  using SkillList = AnimatorStates::SkillList;

  struct Binding {
    engine::KeyCode key = engine::KeyCode::None;
    engine::KeyCode key2 = engine::KeyCode::None;
    engine::GamepadButton pad = engine::GamepadButton::Count;
    engine::GamepadAxis trigger = engine::GamepadAxis::Count;  // pressed past half way
    std::vector<SkillList> kinds;                               // the first one shown is pressed
    bool weapon = false;                                        // the weapon button instead
  };

  std::vector<Binding> bindings;
  float stickDeadZone = 0.2f;
  float lookYawSpeed = 180.0f;    // degrees a second at full right stick
  float lookPitchSpeed = 100.0f;

  ButtonKeys();
  // The game's bindings (README lists them).
  static std::vector<Binding> DefaultBindings();

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Held {
    engine::Ref<SkillButton> skill;
    engine::Ref<WeaponButton> weapon;
  };
  SkillButton* Shown(const Binding& b) const;
  void Steer();

  std::vector<engine::Ref<SkillButton>> buttons_;
  engine::Ref<WeaponButton> weaponButton_;
  std::vector<Held> held_;
  std::vector<bool> triggerDown_;
  bool steering_ = false;
  bool looking_ = false;
};

}  // namespace game
