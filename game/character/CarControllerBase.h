#pragma once
#include "engine/core/Component.h"

namespace game {

// A vehicle as the role that uses it reaches it: the brake the player's space key holds and the
// immediate exit when the driver dies. The vehicle itself is the vehicles library's CarController,
// which sits above the role in the game's stack.
class CarControllerBase : public engine::Component {
 public:
  CarControllerBase();
  ~CarControllerBase() override;

  bool stopCar = false;  // the brake is held

  // Puts the driver out at once, without the exit animation.
  virtual void RoleDownCar() = 0;
};

}  // namespace game
