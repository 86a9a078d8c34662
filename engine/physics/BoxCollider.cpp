#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  if (s == size_) return;
  size_ = glm::abs(s);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
  glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(1e-4f));
  // Bullet keeps its margin inside the box (and shrinks it for thin boxes), so the size is exact.
  return std::make_unique<btBoxShape>(bt::V(half));
}

}  // namespace engine
