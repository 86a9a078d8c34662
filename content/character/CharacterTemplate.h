#pragma once
#include <string>

#include "game/core/AnimatorStates.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The humanoid character. The root is the object the pool lends and the spawners place; below it
// the role ("Role": capsule body, the role, its locomotion, a camera anchor and the animated model
// with its driver and the character's animator controller, one mount per hand-held weapon in the
// right hand and the kicking foot) and, beside the role, its active ragdoll ("Puppet").
class CharacterTemplate {
 public:
  // The player's template path; the pedestrians sit under their pool keys.
  static inline const std::string kPlayerPath = "Prefab/role/Player";
  static constexpr const char* kRoleName = "Role";
  static constexpr const char* kPuppetName = "Puppet";
  static constexpr const char* kWeaponsName = "Weapons";  // the hand's mounts, under "RightHandGrip"

  static constexpr float kRadius = 0.3f;
  static constexpr float kHeight = 1.8f;
  static constexpr float kMass = 70.0f;

  // What a kind of character starts with.
  struct RoleKind {
    game::AnimatorStates::RoleType roleType;
    float maxHp;
    game::AnimatorStates::WeaponType farweaponType;
    game::AnimatorStates::WeaponType nearWeaponType;
  };
  static const RoleKind& Kind(game::AnimatorStates::RoleType type);
  // The weapons a character holds in its hand or kicks with (the aircraft's guns are not).
  static bool IsHandHeld(game::AnimatorStates::WeaponType type);

  // The player (RoleType 主角) gets its own layer, the upper-body lean solver and double jumps;
  // the colour groups their look, layer, health and weapons, and their brains drive them.
  static engine::SceneObject* Build(engine::Scene& s, game::AnimatorStates::RoleType type, const std::string& name);
  // The player under kPlayerPath and one character per colour group under its pool key.
  static void Register(engine::Engine& e);
};

}  // namespace content
