#pragma once
#include <string>

#include "game/core/AnimatorStates.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The humanoid character: a capsule body with the role, its locomotion and a camera anchor, and
// the animated model as a child with its driver and the character's animator controller.
class CharacterTemplate {
 public:
  // The player's template path; the pedestrians sit under their pool keys.
  static inline const std::string kPlayerPath = "Prefab/role/Player";

  static constexpr float kRadius = 0.3f;
  static constexpr float kHeight = 1.8f;
  static constexpr float kMass = 70.0f;

  // The player (RoleType 主角) gets its own layer, the upper-body lean solver and double jumps;
  // the colour groups their look and layer.
  static engine::SceneObject* Build(engine::Scene& s, game::AnimatorStates::RoleType type, const std::string& name);
  // The player under kPlayerPath and one character per colour group under its pool key.
  static void Register(engine::Engine& e);
};

}  // namespace content
