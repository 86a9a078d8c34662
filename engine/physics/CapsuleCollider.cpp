/*
 * Builds Bullet capsules from a radius, an end-to-end height and an axis; each setter that changes
 * a value marks the shape for rebuilding.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = std::max(0.0f, r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (h == height_) return;
  height_ = std::max(0.0f, h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < X || axis > Z || axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
  // Radius scales with the larger of the two cross axes, height with the capsule's own axis.
  int a = direction_;
  float along = scale[a];
  float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  float r = std::max(1e-4f, radius_ * across);
  // Bullet wants the length between the cap centres, so both caps come off: height 2 and radius
  // 0.5 at scale 1 leave 1. At cross scale 2 the radius is 1, nothing is left, and the capsule
  // becomes a sphere.
  float cyl = std::max(0.0f, height_ * along - 2.0f * r);
  switch (a) {
    case X: return std::make_unique<btCapsuleShapeX>(r, cyl);
    case Z: return std::make_unique<btCapsuleShapeZ>(r, cyl);
    default: return std::make_unique<btCapsuleShape>(r, cyl);
  }
}

}  // namespace engine
