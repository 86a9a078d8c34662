#include "game/character/FollowCameraRig.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace game {

FollowCameraRig::FollowCameraRig() {
  // Cameras frame the scene after everything else has moved.
  order = 10000;
}

void FollowCameraRig::Awake() { framing_ = gameObject()->GetComponent<CameraFraming>(); }

void FollowCameraRig::LateUpdate() { Frame(); }

void FollowCameraRig::Frame() {
  engine::SceneObject* targetObj = Follow.get();
  if (!targetObj) return;
  engine::Transform* target = targetObj->transform();
  CameraFraming* f = framing_.get();
  float distance = f ? f->CameraDistance : 5.0f;
  const glm::vec3 pivot = target->position();
  const glm::vec3 back = -transform()->forward();
  if (f && distance > 0.0f) {
    engine::RaycastHit h;
    if (engine::Physics::SphereCast(pivot, f->CameraRadius, back, h, distance, f->CameraCollisionFilter,
                                    engine::QueryTriggerInteraction::Ignore))
      distance = glm::max(f->MinimumDistance, h.distance);
  }
  pulledInDistance = distance;
  transform()->SetPosition(pivot + back * distance);
  if (engine::SceneObject* camObj = camera.get(); camObj && camObj != gameObject())
    camObj->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
}

}  // namespace game
