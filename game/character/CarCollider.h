#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CarControllerBase;

// Sits on each of a vehicle's collider objects: what a ray or a blast that meets the collider
// damages, and the relay of the collider's contacts to the vehicle's crash handling.
class CarCollider : public engine::Component {
 public:
  engine::Ref<CarControllerBase> cc;  // the vehicle: found on this object or below it

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& col) override;
};

}  // namespace game
