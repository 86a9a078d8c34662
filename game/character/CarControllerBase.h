#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

class PlayerInfo;

// A vehicle as the role that uses it reaches it: its door spot, seat and control points for the
// walk, the seating and the hands and feet, the brake the player's space key holds, the throw-out
// of a seated driver and the immediate exit when the driver dies. The vehicle itself is the
// vehicles library's CarController, which sits above the role in the game's stack.
class CarControllerBase : public engine::Component {
 public:
  CarControllerBase();
  ~CarControllerBase() override;

  int CarType = 0;        // 0 car, 1 motorcycle, 2 aircraft; the animator's "CarType"
  bool atInCar = false;   // the seat is taken
  bool stopCar = false;   // the brake is held
  engine::Ref<PlayerInfo> forceRole;  // the role taking the seat by force
  engine::Ref<engine::SceneObject> readyUpCarPos;  // the door spot a role walks to
  engine::Ref<engine::SceneObject> sit;            // the seat
  engine::Ref<engine::SceneObject> leftHand, rightHand, foot1, foot2;  // where hands and feet go

  // Puts the driver out at once, without the exit animation.
  virtual void RoleDownCar() = 0;
  // Throws the seated driver out; with FoceOut the forceRole takes the seat.
  virtual void GetOutCar(AnimatorStates::DownCarState downCar) = 0;
  // Seats a role into the free vehicle.
  virtual void UpCarOpenDoor(PlayerInfo* player) = 0;
};

}  // namespace game
