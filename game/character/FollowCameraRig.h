#pragma once
#include <cstdint>
#include <vector>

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
  // Pulled in closer than this (a wall at the back, a corner, a doorway), the camera would sit in
  // the followed character's head: its model is hidden until the camera backs off past
  // HideDistance + ShowMargin.
  float HideDistance = 0.9f;
  float ShowMargin = 0.25f;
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
  bool targetHidden = false;              // the followed model is hidden (camera too close)

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  // Places the rig (and the camera) now.
  void Frame();

 private:
  // The model the camera looks at: what the followed anchor sits on.
  engine::SceneObject* FollowedModelRoot() const;
  void HideTarget(bool hide);

  engine::Ref<CameraFraming> framing_;
  // Renderers this rig switched off, and only those, so it never shows what someone else hid.
  std::vector<engine::Ref<engine::Component>> hidden_;
  engine::Ref<engine::SceneObject> hiddenRoot_;
};

}  // namespace game
