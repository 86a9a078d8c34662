/*
 * Describes a sphere by a local centre and a radius, and supplies Collider with the Bullet shape
 * and centre that follow from them.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(const glm::vec3& c);
  void SetRadius(float r);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return center_; }

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace engine
