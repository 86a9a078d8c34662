#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendTree.h"

namespace content {

// The humanoid's clip set, keyed by hand (we have no motion capture): locomotion with root motion,
// air moves, weapon stances, melee, vehicles, flight, dying and getting up. Clip names are what
// animator controllers and the clip-length look-ups use.
class HumanoidClips {
 public:
  static const std::vector<std::shared_ptr<const engine::AnimationClip>>& All();
  // Null when there is no clip of that name.
  static std::shared_ptr<const engine::AnimationClip> Get(std::string_view name);

  // Weapon stances by the weapon's animation group (attackType 0..6): "Pistol", "Uzi", "Rifle",
  // "Laser", "Shotgun", "Rocket", "Gatling"; empty for the melee groups.
  static std::string_view WeaponGroup(int attackType);
  static std::string AimClip(int attackType);     // "AimRifle"
  static std::string ShootClip(int attackType);   // "ShootRifle": loops, "OnAttack" once a lap
  static std::string ReloadClip(int attackType);  // "ReloadRifle": "OnRangedWeapon" near its end
  // Melee guard by attackType 7..9: "AimFist", "AimBat", "AimKnife"; empty for the others.
  static std::string GuardClip(int attackType);
  // Seated pose by the vehicle's CarType: 0 car, 1 motorcycle, 2 aircraft.
  static std::string SitClip(int carType);

  // The walking blend on one float: Idle at 0, Walk at 0.5, Run at 0.8, Sprint at 1.5, so the
  // move lengths of walking, running and sprinting play 1.5, 4 and 7 m/s.
  static std::shared_ptr<engine::BlendTree> LocomotionBlend(const std::string& forward = "Forward");
  // Strafing on (sideways, forward): the forward line as above plus StrafeLeft/StrafeRight at
  // (-0.8, 0)/(0.8, 0) and RunBackward at (0, -0.8), all 4 m/s.
  static std::shared_ptr<engine::BlendTree> StrafeBlend(const std::string& sideways = "StrafeDir",
                                                        const std::string& forward = "Forward");
};

}  // namespace content
