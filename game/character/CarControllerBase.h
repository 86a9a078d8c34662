#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

class PlayerInfo;

// A vehicle as a role sees it while walking to it, boarding it and sitting in it; the vehicles
// library's CarController fills it in. The points are the vehicle's own marker objects.
class CarControllerBase : public engine::Component {
 public:
  CarControllerBase();
  ~CarControllerBase() override;

  int CarType = 0;        // 0 car, 1 motorcycle, 2 aircraft; the animator's "CarType"
  bool atInCar = false;   // the seat is taken
  bool stopCar = false;   // the driver holds the brake
  engine::Ref<PlayerInfo> forceRole;  // the role taking the seat by force
  engine::Ref<engine::SceneObject> readyUpCarPos;  // the door spot a role walks to
  engine::Ref<engine::SceneObject> sit;            // the seat
  engine::Ref<engine::SceneObject> leftHand, rightHand, foot1, foot2;  // where hands and feet go

  // Throws the seated driver out; with FoceOut the forceRole takes the seat.
  virtual void GetOutCar(AnimatorStates::DownCarState downCar) = 0;
  // Seats a role into the free vehicle.
  virtual void UpCarOpenDoor(PlayerInfo* player) = 0;
};

}  // namespace game
