#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/ai/AIData.h"
#include "game/character/CarControllerBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace game {

class CarControllerBase;
class FacadeServices;
class PlayerInfo;

// The police answer to the wanted level: while star is at least 0.2 it keeps createNum police
// cars coming for the player, one more car with an officer per check at the spawn point nearest
// to the player, facing the player. The officer drives at the player, gets out near it and hunts
// it on foot; the empty car is cleared away at the next check. Below 0.2 every officer goes back
// to the pool, and the cars with them.
class CreatePlice : public engine::Component, public IUpdate {
 public:
  CreatePlice();
  ~CreatePlice() override;

  AnimatorStates::CarIndex carIndex = AnimatorStates::CarIndex::PoliceCar;
  float createTime = 10.0f;
  engine::Ref<AIData> aIData;  // the spawn points
  float nowTime = 0.0f;
  FacadeServices* facade = nullptr;
  std::vector<CarControllerBase*> carControllers;  // scratch of the last check
  engine::Ref<PlayerInfo> player;
  int createNum = 1;
  engine::Ref<engine::SceneObject> carObj;
  engine::Ref<engine::SceneObject> roleObj;
  engine::Ref<CarControllerBase> car;  // the car last set up
  float pathDis = 0.0f;
  int customIndex = 0;
  std::vector<engine::Ref<PlayerInfo>> policeRoles;
  bool spawnOn = true;  // the console's "population off" stops the checks
  int created = 0;      // cars sent, each with its officer
  int removed = 0;      // officers sent back to the pool
  int carsRemoved = 0;  // empty cars cleared away

  // The most cars (and officers) a spawner keeps: the count for five stars, however high the
  // wanted level goes.
  static constexpr int kMaxPolice = 7;
  // How many a wanted level calls for (0 below 0.2).
  static int CountFor(float star);

  void OnUpdate() override;
  void CreateType(const std::string& poolStr);
  void RoleInit();
  void RemovePolice(PlayerInfo* playerInfo);
  void CloseCreate();
  // The living officers this spawner sent.
  int Officers() const;
  // The police cars below the spawner.
  int Cars() const;

  void Start() override;
  void OnDestroy() override;

 private:
  void ClearEmptyCars();

  bool registered_ = false;
};

}  // namespace game
