/*
 * Connects a collider component to the physics world: enabling, disabling and, while active,
 * changes of shape or trigger flag are passed on to the world, which does the joining and
 * rebuilding. Until OnEnable has found a world, changes are only remembered in the fields.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

glm::vec3 physics_detail::AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }

Collider::Collider() : serial_(physics_detail::NextSerial()) { tag_.collider = this; }

Collider::~Collider() {
  if (world_) world_->ComponentDestroyed(this);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (world_ && isActiveAndEnabled()) world_->ColliderChanged(this);
}

// The world is not told, because materials are read from the collider when a contact point is
// combined.
void Collider::SetMaterial(const PhysicMaterial& m) { material_ = m; }

void Collider::ShapeChanged() {
  shapeDirty_ = true;
  if (world_ && isActiveAndEnabled()) world_->ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (world_ && pending_) world_->Flush();
  return body_;
}

Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) return {};
  const Transform* t = transform();
  glm::vec3 scale = physics_detail::AbsScale(t);
  std::unique_ptr<btCollisionShape> fresh;
  const btCollisionShape* shape = shape_.get();
  // A stale or missing shape is replaced by a temporary one, so the bounds are right even before
  // the world has rebuilt.
  if (!shape || shapeDirty_ || builtScale_ != scale) {
    fresh = BuildShape(scale);
    shape = fresh.get();
  }
  glm::quat r = t->rotation();
  // The centre takes the signed scale, so mirroring moves it: centre x 1 at scale -2 lands at -2,
  // while the shape is built with 2.
  glm::vec3 c = t->position() + r * (LocalCenter() * t->lossyScale());
  if (!shape) return Bounds{c, glm::vec3(0.0f)};
  btVector3 mn, mx;
  shape->getAabb(bt::T(c, r), mn, mx);
  return Bounds::FromMinMax(bt::V(mn), bt::V(mx));
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& p) const { return bounds().ClosestPoint(p); }

void Collider::OnEnable() {
  if (!world_) world_ = PhysicsWorld::Current();
  if (world_) world_->ColliderEnabled(this);
}

void Collider::OnDisable() {
  if (world_) world_->ColliderDisabled(this);
}

}  // namespace engine
