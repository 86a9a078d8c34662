/*
 * Makes a model trail its parent by blending from the world pose it had last frame towards the
 * parent's pose combined with the local offset captured at set-up. In this base, animatePhysics
 * chooses whether OnUpdate or AfterFrame does the follow. Membership of the frame registry is
 * tracked by a flag, so enable, disable and destroy may overlap without registering or removing
 * twice.
 */
#include "game/character/AnimationBase.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerBase.h"
#include "game/core/FacadeServices.h"

namespace game {

AnimationBase::AnimationBase() = default;
AnimationBase::~AnimationBase() = default;

void AnimationBase::Start() { StartSetup(); }

void AnimationBase::StartSetup() {
  engine::Transform* parent = transform()->parent();
  if (!parent || !parent->gameObject()->GetComponent<PlayerBase>())
    engine::Log::Warning("Animation controllers should be parented to character controllers!");
  Register();
  lastPosition = transform()->position();
  lastRotation = transform()->rotation();
  localPosition = transform()->localPosition();
  localRotation = transform()->localRotation();
}

void AnimationBase::Register() {
  if (registered_) return;
  // With no facade the flag stays false, so a later call tries again.
  if (FacadeServices* f = FacadeServices::Instance()) {
    f->AddUpdate(this);
    registered_ = true;
  }
}

void AnimationBase::Unregister() {
  if (!registered_) return;
  registered_ = false;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
}

void AnimationBase::OnEnable() {
  // Before Start the local offsets are not captured yet, so the first registration is left to
  // StartSetup.
  if (started()) Register();
}

void AnimationBase::OnDisable() { Unregister(); }

void AnimationBase::OnDestroy() { Unregister(); }

void AnimationBase::OnUpdate() {
  if (animatePhysics) SmoothFollow();
}

void AnimationBase::LateUpdate() { AfterFrame(); }

void AnimationBase::AfterFrame() {
  if (!animatePhysics) SmoothFollow();
}

glm::vec3 AnimationBase::GetPivotPoint() const { return transform()->position(); }

float AnimationBase::GetAngleFromForward(const glm::vec3& worldDirection) const {
  glm::vec3 local = transform()->InverseTransformDirection(worldDirection);
  // Signed yaw in degrees in the model's own space: straight ahead gives 0, local +x gives 90,
  // local -x gives -90.
  return std::atan2(local.x, local.z) * 57.29578f;
}

void AnimationBase::SmoothFollow() {
  engine::Transform* parent = transform()->parent();
  if (smoothFollow && parent) {
    // At speed 20 a 0.02 s frame closes 0.4 of the gap; from 0.05 s on, t clamps to 1 and the
    // model lands on its target.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * smoothFollowSpeed);
    glm::vec3 pos = engine::Mathf::Lerp(lastPosition, parent->TransformPoint(localPosition), t);
    glm::quat rot = engine::Mathf::Lerp(lastRotation, parent->rotation() * localRotation, t);
    transform()->SetPositionAndRotation(pos, rot);
  } else {
    transform()->SetLocalPositionAndRotation(localPosition, localRotation);
  }
  // Stored after either branch, so turning smoothFollow on later starts from the current pose and
  // not a stale one.
  lastPosition = transform()->position();
  lastRotation = transform()->rotation();
}

}  // namespace game
