#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class PlayerInfo;
}

namespace content {

// The character's content: its templates, the player's arrival at the scene's "PlayerStart" marker
// (any scene that places one: the city, the motion test) with the follow-camera rig handed over
// through the facade, the dump section "player" and the console commands on roles: "hurt N",
// "spawn <role field> [metres]", "kill <nearest|all>", "knock N".
class CharacterContent {
 public:
  static void Register(engine::Engine& e);

  // The player's character at the scene's "PlayerStart", steered by the role's own input step
  // (registered with the facade's frame loop behind its locomotion, on the walking joystick), and
  // the follow-camera rig carrying the scene's main camera, handed over through the facade. Null
  // when the scene has no marker or already has a main role.
  static game::PlayerInfo* SpawnPlayer(engine::Scene& s);
  // The main role: position, velocity, onGround, the base layer's state, flying, the camera's
  // cameraYaw and cameraPitch, life (hp, maxHp, power, dead, hitfar, up) and weapons (weapon held,
  // owned); null without one.
  static nlohmann::json DumpPlayer();
  // The computer roles in play: "alive" and "dead" counts, and the living by colour group.
  static nlohmann::json DumpRoles();
};

}  // namespace content
