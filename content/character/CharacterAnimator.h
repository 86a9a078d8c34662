#pragma once
#include <memory>

namespace engine {
class AnimatorController;
}

namespace content {

// The character's animator controller (base layer): "Grounded" walks, runs and sprints on
// "Forward" and "Turn"; "Aimed" strafes on "StrafeDir" and "Forward" while "Strafe" is set;
// "Airborne" blends rising and falling on "Jump" and "JumpLeg"; "DoubleJump" flips once when
// "DoubleJump" is set; "Dying" (the "Die" flag, or a knock-back) with the get-ups "GetUpProne" and
// "GetUpSupine" back to "Grounded". Built once and shared by every character.
class CharacterAnimator {
 public:
  static std::shared_ptr<const engine::AnimatorController> Controller();
};

}  // namespace content
