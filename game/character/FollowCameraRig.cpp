#include "game/character/FollowCameraRig.h"

#include "engine/core/SceneObject.h"
#include "engine/core/UpdateOrder.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeSeams.h"

namespace game {

FollowCameraRig::FollowCameraRig() {
  // Cameras frame the scene after everything else has moved.
  order = engine::UpdateOrder::kCamera;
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

void FollowCameraRig::InstallSeams() {
  FacadeSeams::findCameraFraming = [](engine::SceneObject& rig) -> engine::Component* {
    return rig.GetComponent<CameraFraming>();
  };
  FacadeSeams::cameraDistance = [](engine::Component& framing) {
    auto* f = dynamic_cast<CameraFraming*>(&framing);
    return f ? f->CameraDistance : 0.0f;
  };
  FacadeSeams::setCamera = [](PlayerInfo& role, const FacadeSeams::CameraHandOver& h) {
    PlayerController* pc = role.PlayerC ? role.PlayerC.get() : role.gameObject()->GetComponent<PlayerController>();
    engine::SceneObject* rigObj = h.rig.get();
    if (!pc || !rigObj) return;
    auto* rig = rigObj->GetComponent<FollowCameraRig>();
    auto* framing = dynamic_cast<CameraFraming*>(h.framing.get());
    engine::SceneObject* root = h.cameraRoot.get();
    pc->SetCamera(rig, framing, h.cameraDistance, root ? root->transform() : pc->transform());
  };
}

}  // namespace game
