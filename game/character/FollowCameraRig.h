#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {


// The framing body of a follow-camera rig: how far behind its target the camera sits.
class CameraFraming : public engine::Component {
 public:
  float CameraDistance = 5.0f;
  float CameraRadius = 0.2f;     // the camera's own size when it is pulled in front of a wall
  uint32_t CameraCollisionFilter = 1u;  // what may hide the target (the static world)
  float MinimumDistance = 0.3f;
};

// Our follow-camera rig. Whoever owns the camera sets the rig's orientation; after every other
// after-frame step the rig puts itself CameraDistance behind Follow along its view direction,
// closer when a wall lies in between, and carries the scene's camera object with it.
class FollowCameraRig : public engine::Component {
 public:
  FollowCameraRig();

  engine::Ref<engine::SceneObject> Follow;
  engine::Ref<engine::SceneObject> camera;  // the object drawn from; the rig itself when empty
  float pulledInDistance = 0.0f;          // the distance used last frame, for tests and the dump

  void Awake() override;
  void LateUpdate() override;
  // Places the rig (and the camera) now.
  void Frame();

 private:
  engine::Ref<CameraFraming> framing_;
};

}  // namespace game
