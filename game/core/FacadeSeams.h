#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class PlayerInfo;

// The places where the game facade reaches pieces that are not in the build yet (UI hit tests,
// collider bounds, the ragdoll, the follow-camera rig, the phone's host). Whoever
// brings a piece in sets its function here at start-up; an unset function gives the answer the
// game gets when that piece is simply absent (nothing under the pointer, no clip, no rig...).
class FacadeSeams {
 public:
  // What the facade hands to a role's locomotion when the follow camera changes hands.
  struct CameraHandOver {
    engine::Ref<engine::SceneObject> rig;        // the scene's follow-camera rig
    engine::Ref<engine::Component> framing;      // its framing body
    float cameraDistance = 0.0f;                 // the framing body's current camera distance
    engine::Ref<engine::SceneObject> cameraRoot; // the role's camera anchor
  };

  // True when at least one UI element lies under the screen point (pixels, origin bottom left).
  static std::function<bool(const glm::vec2& screenPoint)> pointerOverUI;
  // World size of the bounds of the collider on an object; false when it has none.
  static std::function<bool(engine::SceneObject& obj, glm::vec3& size)> colliderBoundsSize;
  // Stiffens a role's active ragdoll again (pin and muscle weight 1) before it goes back to the pool.
  static std::function<void(PlayerInfo& role)> restoreRagdoll;
  // The host's answer to "show combat?" (the facade hides combat when it is true).
  static std::function<bool()> showGameAttack;
  // The framing body of a follow-camera rig, or null.
  static std::function<engine::Component*(engine::SceneObject& rig)> findCameraFraming;
  // The framing body's current camera distance.
  static std::function<float(engine::Component& framing)> cameraDistance;
  // Gives the rig to a role (its locomotion's SetCamera).
  static std::function<void(PlayerInfo& role, const CameraHandOver& handOver)> setCamera;

  // Unsets every seam (tests).
  static void Reset();
};

}  // namespace game
