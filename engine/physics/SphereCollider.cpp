/*
 * Stores a sphere's centre and radius, calls ShapeChanged when a setter gets a different value,
 * and builds the Bullet sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = std::max(0.0f, r);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
  // The largest axis wins: scale (1, 3, 2) turns radius 0.5 into 1.5.
  float s = std::max(scale.x, std::max(scale.y, scale.z));
  return std::make_unique<btSphereShape>(std::max(1e-4f, radius_ * s));
}

}  // namespace engine
