#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RaycastHit.h"
#include "game/ai/AIData.h"
#include "game/character/CarControllerBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class Transform;
}

namespace game {

class CarControllerBase;
class FacadeServices;
class PlayerInfo;

// Traffic: keeps createNum cars of one model with a computer driver below itself, one more from
// the pool per check while it is short of drivers, each driver set to drive the spawner's route.
// Cars left empty are cleared away at a check, and the car with its driver goes back to the pool
// once it is farther than removeDistance from the player.
class CreateCar : public engine::Component, public IUpdate {
 public:
  CreateCar();
  ~CreateCar() override;

  AnimatorStates::CarIndex carIndex = AnimatorStates::CarIndex::Taxi;
  int createNum = 1;
  float createTime = 10.0f;
  engine::Ref<AIData> aIData;
  float nowTime = 0.0f;
  FacadeServices* facade = nullptr;
  std::vector<PlayerInfo*> playerInfos;         // scratch of the last check
  engine::Ref<PlayerInfo> player;               // the driver last set up
  std::vector<CarControllerBase*> carControllers;  // scratch of the last check
  engine::RaycastHit hit;
  engine::Ref<engine::SceneObject> carObj;
  engine::Ref<engine::SceneObject> roleObj;
  engine::Ref<CarControllerBase> car;  // the car last set up
  float removeDistance = 200.0f;
  // Checks in a row the car may stand still before it counts as stuck and is taken away.
  int stuckChecks = 3;
  // Off: the checks neither add nor remove (the console's "population off").
  bool spawnOn = true;
  // For the dump and the soak test.
  int created = 0;
  int removed = 0;

  void OnUpdate() override;
  void RoleInit();
  void CreateType(const std::string& poolStr, const std::string& roleStr);
  void CloseCreate();

  // The pool keys of a model's traffic car and of its driver; empty for a model no spawner makes.
  static const std::string& CarKey(AnimatorStates::CarIndex index);
  static const std::string& DriverKey(AnimatorStates::CarIndex index);
  // The active cars anywhere below t, into out (cleared first; reuses its room).
  static void CollectCars(const engine::Transform* t, std::vector<CarControllerBase*>& out);
  // True while somebody sits in the car or waits at its door for the seat, or the player is on the
  // way to its door.
  static bool Occupied(const CarControllerBase* c);
  // True when the car has fallen far below the streets: whoever sits in it, it is lost.
  static bool OutOfTheWorld(const CarControllerBase* c);
  // True when a car set down at this pose (its ground point, facing along rotation) touches
  // nobody, no other car and nothing standing on the street: two bodies put into one place throw
  // each other across the city.
  static bool RoomForCar(const glm::vec3& at, const glm::quat& rotation);
  // A car from the pool by key, set up and put at the pose, at rest. Null when the pool has none.
  static CarControllerBase* TakeCar(FacadeServices* f, const std::string& key, engine::Transform* parent,
                                    const glm::vec3& at, const glm::quat& rotation);
  // A driver for the car: the role already below its root, or one from the pool by key standing
  // at its door. Null when there is none to give.
  static PlayerInfo* TakeDriver(FacadeServices* f, CarControllerBase* c, const std::string& key);
  // Puts whoever sits inside out and sends the car back to the pool.
  static void RemoveCar(CarControllerBase* c);
  // After its set-up, a driver waits at the door carried by the car, its ragdoll off as it will be
  // in the seat, until its brain seats it a second later: a free body there, or limbs still
  // catching up from where the pool kept them, jam into the car settling beside them and throw
  // both clear of the street.
  static void WaitAtDoor(PlayerInfo* p, CarControllerBase* c);
  // Hands the driver to the brain: the route, the start point and the car, then restarts it.
  static void StartDriver(PlayerInfo* p, CarControllerBase* c, AIData* route, const glm::vec3& start);

  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
  glm::vec3 lastCarPosition{0.0f};
  int stillChecks = 0;
};

}  // namespace game
