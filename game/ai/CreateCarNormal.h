#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace game {

class CarControllerBase;
class FacadeServices;

// A parked car: keeps createNum empty cars of one model at its place, one more from the pool per
// check while it is short. A car driven away still counts while it is active below the spawner,
// so taking it does not conjure another. Only an empty car that fell out of the city is removed.
class CreateCarNormal : public engine::Component, public IUpdate {
 public:
  CreateCarNormal();
  ~CreateCarNormal() override;

  AnimatorStates::CarIndex carIndex = AnimatorStates::CarIndex::Taxi;
  int createNum = 1;
  float createTime = 10.0f;
  float nowTime = 0.0f;
  FacadeServices* facade = nullptr;
  std::vector<CarControllerBase*> carControllers;  // scratch of the last check
  engine::Ref<engine::SceneObject> carObj;
  // Off: the checks add nothing (the console's "population off").
  bool spawnOn = true;
  int created = 0;  // for the dump

  void OnUpdate() override;
  void CreateType(const std::string& poolStr);
  void CloseCreate();
  // The active cars below the spawner.
  int Cars() const;

  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace game
