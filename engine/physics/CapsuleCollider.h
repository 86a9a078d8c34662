#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis; height is end to end, so it is never less than 2 x radius.
// Height and centre may change every frame (crouching).
class CapsuleCollider : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };

  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(const glm::vec3& c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return center_; }

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = Y;
};

}  // namespace engine
