/*
 * Keeps parked cars topped up at one fixed pose, working from OnUpdate once Start has registered
 * it with FacadeServices. When more than createTime seconds have gathered, a check collects the
 * active cars, drops the lost empty ones and calls CreateType at most once. The static helpers of
 * CreateCar do the collecting, the room test and the pool work.
 */
#include "game/ai/CreateCarNormal.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/ai/CreateCar.h"
#include "game/character/CarControllerBase.h"
#include "game/core/FacadeServices.h"

namespace game {

CreateCarNormal::CreateCarNormal() = default;
CreateCarNormal::~CreateCarNormal() = default;

void CreateCarNormal::Start() {
  facade = FacadeServices::Instance();
  if (facade && !registered_) {
    facade->AddUpdate(this);
    registered_ = true;
  }
  nowTime = 0.0f;
}

void CreateCarNormal::OnDestroy() { CloseCreate(); }

void CreateCarNormal::CloseCreate() {
  if (!registered_) return;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
  registered_ = false;
}

int CreateCarNormal::Cars() const {
  std::vector<CarControllerBase*> cars;
  CreateCar::CollectCars(transform(), cars);
  return static_cast<int>(cars.size());
}

void CreateCarNormal::OnUpdate() {
  nowTime += engine::Time::deltaTime();
  if (nowTime <= createTime) return;
  nowTime = 0.0f;
  if (!spawnOn || !facade) return;
  CreateCar::CollectCars(transform(), carControllers);
  int kept = 0;
  for (CarControllerBase* c : carControllers) {
    // A lost car with somebody in it stays and still counts, so no replacement comes for it.
    if (CreateCar::OutOfTheWorld(c) && !CreateCar::Occupied(c))
      CreateCar::RemoveCar(c);
    else
      ++kept;
  }
  if (kept < createNum) CreateType(CreateCar::CarKey(carIndex));
}

void CreateCarNormal::CreateType(const std::string& poolStr) {
  if (poolStr.empty()) return;
  const glm::vec3 at = transform()->position();
  const glm::quat rot = transform()->rotation();
  // Tested before the pool is asked, so a blocked place leaves nothing to hand back. With
  // createNum 2, the second car waits until the first has moved off.
  if (!CreateCar::RoomForCar(at, rot)) return;
  CarControllerBase* c = CreateCar::TakeCar(facade, poolStr, transform(), at, rot);
  if (!c) return;
  carObj = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  ++created;
}

}  // namespace game
