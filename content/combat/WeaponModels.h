#pragma once
#include "game/core/AnimatorStates.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class Weapon;
}

namespace content {

// The hand-held weapons as a character carries them: a model that reads as what it is (a bat, a
// pistol, a rifle, a launcher ...) on the hand's mount, the muzzle point at the end of a barrel,
// and the Weapon that turns the catalogue row into hits. The kick and the fist have no model.
class WeaponModels {
 public:
  // Arms a mount: the weapon component of that type, its model and muzzle point.
  static game::Weapon* Arm(engine::Scene& s, engine::SceneObject* mount, game::AnimatorStates::WeaponType type);
  // How far along +Z the muzzle sits for that type (0 for melee weapons).
  static float MuzzleLength(game::AnimatorStates::WeaponType type);
};

}  // namespace content
