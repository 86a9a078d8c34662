/*
 * Places the camera behind the followed object along the rig's own backward axis, pulled in where
 * a sphere cast meets an obstacle. When the resulting distance gets short, the followed model's
 * renderers are switched off and remembered, so the same ones can be switched on again. Frame
 * takes the rig's rotation as it finds it and copies the final pose to a separate camera object if
 * one is set.
 */
#include "game/character/FollowCameraRig.h"

#include "engine/core/SceneObject.h"
#include "engine/core/UpdateOrder.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace game {

FollowCameraRig::FollowCameraRig() {
  // Cameras frame the scene after everything else has moved.
  order = engine::UpdateOrder::kCamera;
}

void FollowCameraRig::Awake() { framing_ = gameObject()->GetComponent<CameraFraming>(); }

void FollowCameraRig::LateUpdate() { Frame(); }

// Gives the renderers back, or the model would stay invisible once the rig stops framing.
void FollowCameraRig::OnDisable() { HideTarget(false); }

engine::SceneObject* FollowCameraRig::FollowedModelRoot() const {
  engine::SceneObject* anchor = Follow.get();
  if (!anchor) return nullptr;
  engine::Transform* parent = anchor->transform()->parent();
  // An anchor without a parent serves as its own root.
  return parent ? parent->gameObject() : anchor;
}

void FollowCameraRig::HideTarget(bool hide) {
  engine::SceneObject* root = hide ? FollowedModelRoot() : nullptr;
  // Already hidden for this root: going on would switch every renderer on and off again each
  // frame.
  if (hide && targetHidden && hiddenRoot_.get() == root) return;
  // The old set is restored before a new one is hidden, so a change of target leaves no former
  // model invisible.
  for (auto& r : hidden_)
    if (engine::Component* c = r.get()) c->SetEnabled(true);
  hidden_.clear();
  hiddenRoot_.reset();
  targetHidden = false;
  if (!root) return;
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r->enabled()) {
      // Only renderers found enabled are recorded, so those switched off elsewhere stay off after
      // the restore.
      r->SetEnabled(false);
      hidden_.emplace_back(r);
    }
  hiddenRoot_ = root;
  targetHidden = true;
}

void FollowCameraRig::Frame() {
  engine::SceneObject* targetObj = Follow.get();
  if (!targetObj) return;
  engine::Transform* target = targetObj->transform();
  CameraFraming* f = framing_.get();
  // Without a framing component the camera sits at a fixed 5, with no collision test and no
  // hiding.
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
  if (f) {
    // A new target, or one switched back in: start from what this frame's distance says.
    const bool sameTarget = hiddenRoot_.get() == FollowedModelRoot();
    // The margin stops flicker at the limit: with HideDistance 1 and ShowMargin 0.3, a model
    // hidden below 1 returns only from 1.3 on.
    const bool hide = distance < f->HideDistance ||
                      (targetHidden && sameTarget && distance < f->HideDistance + f->ShowMargin);
    HideTarget(hide);
  }
  transform()->SetPosition(pivot + back * distance);
  engine::SceneObject* camObj = camera.get();
  if (camObj && camObj != gameObject())
    camObj->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  // The near plane stays inside the camera's own sphere, so a wall the camera rests against is
  // never cut open.
  if (auto* cam = (camObj ? camObj : gameObject())->GetComponent<engine::Camera>(); cam && f)
    cam->nearClipPlane = glm::min(cam->nearClipPlane, 0.5f * f->CameraRadius);
}

}  // namespace game
