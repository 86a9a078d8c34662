#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"

namespace game {

class PlayerInfo;

// A vehicle as the libraries below and beside the vehicles library reach it: the role that walks
// to it and sits in it, the weapons and blasts that damage it, the buttons that drive it. The
// vehicle itself is the vehicles library's CarController, which sits above the role in the game's
// stack.
class CarControllerBase : public engine::Component {
 public:
  CarControllerBase();
  ~CarControllerBase() override;

  AnimatorStates::CarIndex cartype = AnimatorStates::CarIndex::PoliceCar;  // the model
  int CarType = 0;        // 0 car, 1 motorcycle, 2 aircraft; the animator's "CarType"
  bool carDaed = false;   // destroyed or being removed: ignores damage
  bool isPolice = false;
  bool upCar = false;     // a driver sits in and drives
  bool atInCar = false;   // the seat is taken
  bool stopCar = false;   // stopping requested (brake button, space, getting out)
  bool brake = false;     // brake button held
  bool gas = false;       // throttle button held
  float upForce = 0.0f, downForce = 0.0f;  // aircraft climb and descent
  float carNowSpeed = 0.0f;                // km/h
  bool carForwording = false;  // not backing faster than 3 m/s: the follow camera looks ahead
  engine::Ref<PlayerInfo> playerInfo;      // the driver, or the role getting in
  engine::Ref<PlayerInfo> forceRole;  // the role taking the seat by force
  engine::Ref<engine::SceneObject> PlayerCameraRoot;  // the vehicle's root: pooled, followed
  engine::Ref<engine::SceneObject> readyUpCarPos;  // the door spot a role walks to
  engine::Ref<engine::SceneObject> sit;            // the seat
  engine::Ref<engine::SceneObject> leftHand, rightHand, foot1, foot2;  // where hands and feet go
  // Run once a police officer is out of the car: the officer's brain turns to the hunt on foot.
  std::function<void()> policeAct;

  // Takes damage from a weapon, a blast or a crash; attacker may be null (a blast).
  virtual void VerdictDead(float damage, PlayerInfo* attacker) = 0;
  virtual void HitCarSound() = 0;
  // A collision contact reported by one of the vehicle's CarCollider relays.
  virtual void CarColliderAct(const engine::Collision& col) = 0;
  // The player's get-in request: the role walks to the door; action runs once it is seated.
  virtual void UpCar(PlayerInfo* player, std::function<void()> action) = 0;
  // The driver gets out.
  virtual void DownCar(AnimatorStates::DownCarState downCar) = 0;
  // Readies the guns of one weapon type and fires once, or automatically when aout.
  virtual void OnReadyAttack(AnimatorStates::WeaponType weaponType, bool aout) = 0;
  virtual void OnStopAttack() = 0;
  // Puts the driver out at once, without the exit animation.
  virtual void RoleDownCar() = 0;
  // Throws the seated driver out; with FoceOut the forceRole takes the seat.
  virtual void GetOutCar(AnimatorStates::DownCarState downCar) = 0;
  // Seats a role into the free vehicle.
  virtual void UpCarOpenDoor(PlayerInfo* player) = 0;
  // A car delivered to a mission point: the driver gets out, the car is taken away, then act runs.
  // The vehicle does it with its exit animation; this plain form puts the driver out at once.
  virtual void TaskDownCar(std::function<void()> act) {
    RoleDownCar();
    if (act) act();
  }
  // Seats a computer driver at once, without the walk to the door (a spawned traffic or police
  // driver). A vehicle with no quicker way seats it through its door.
  virtual void QuickUpCar(PlayerInfo* player);
  // The driver gets out through the door (quicklyCar: without the exit animation); policeAct runs
  // once the driver is out. A vehicle with no door sequence of its own puts the driver out at once.
  virtual void DownCarOpenDoor(AnimatorStates::DownCarState downCar, bool quicklyCar);
};

}  // namespace game
