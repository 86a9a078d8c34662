#pragma once
#include <memory>

namespace engine {
class AnimatorController;
}

namespace content {

// The character's animator controller. Base layer: "Grounded" walks, runs and sprints on
// "Forward" and "Turn"; "Aimed" strafes on "StrafeDir" and "Forward" while "Strafe" is set;
// "Airborne" blends rising and falling on "Jump" and "JumpLeg"; "DoubleJump" flips once when
// "DoubleJump" is set; "Flying" while "Flying" is set; "Kick" on the "DoAbility" trigger;
// "GetInVehicle" (a cross-fade from the role) into the seat of "CarType", "GetOutVehicle" on
// "GetOut"; "Dying" (the "Die" flag, or a knock-back) with the get-ups "GetUpProne" and
// "GetUpSupine" back to "Grounded". Layer 1 "UpperBody": the attack stance of "AttackType" (aim,
// shoot at "ShootSpeed", reload on "NotBullet", only aim on "notBulletAndNull"; melee guards and
// the swing "nearAttack" names). Layer 2 "HandsAndFeet": the seated limbs of "CarType", with an IK
// pass for the hands and feet on a vehicle's controls. Built once and shared by every character.
class CharacterAnimator {
 public:
  static std::shared_ptr<const engine::AnimatorController> Controller();
};

}  // namespace content
