#include "game/ai/CreateCar.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/CreateRole.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"
#include "game/vehicles/CarController.h"

namespace game {

namespace {

using CI = AnimatorStates::CarIndex;

// The space a car needs where it is set down: a little more than the biggest model's body, from
// just above the kerb to its roof (above the ground under it), so the street itself never counts
// but a lamp post or a body lying there does.
constexpr glm::vec3 kCarRoom{1.3f, 0.7f, 3.2f};
constexpr float kRoomLift = 1.0f;
// Less than this (m) between two checks is standing still; within this of the player a stuck
// car stays where it is.
constexpr float kStill = 2.0f;
constexpr float kWatching = 40.0f;
// Below this a car has fallen out of the city (thrown through the street by a crash).
constexpr float kFellOut = -20.0f;

uint32_t InTheWay() {
  return (1u << AnimatorStates::default_layer) | (1u << AnimatorStates::car_layer) |
         (1u << AnimatorStates::pup_layer) | (1u << AnimatorStates::player_layer) |
         AnimatorStates::GetEnemy_layer(AnimatorStates::RoleType::主角);
}

}  // namespace

CreateCar::CreateCar() = default;
CreateCar::~CreateCar() = default;

const std::string& CreateCar::CarKey(CI index) {
  static const std::string none;
  switch (index) {
    case CI::Ferrari: return ResoucePool::Ferrari_Normal;
    case CI::Jeep: return ResoucePool::Jeep_Normal;
    case CI::PoliceCar: return ResoucePool::PoliceCar_Normal;
    case CI::StandAsideCar1: return ResoucePool::StandAsideCar1_Normal;
    case CI::StandAsideCar30: return ResoucePool::StandAsideCar30_Normal;
    case CI::Taxi: return ResoucePool::Taxi_Normal;
    case CI::Van: return ResoucePool::Van_Normal;
    case CI::Limusine: return ResoucePool::Limusine_Normal;
    default: return none;
  }
}

const std::string& CreateCar::DriverKey(CI index) {
  static const std::string none;
  switch (index) {
    case CI::Ferrari:
    case CI::Taxi: return ResoucePool::redRole;
    case CI::Jeep:
    case CI::Van: return ResoucePool::grayRole;
    case CI::PoliceCar: return ResoucePool::blueRole;
    case CI::StandAsideCar1: return ResoucePool::yellowRole;
    case CI::StandAsideCar30: return ResoucePool::purpleRole;
    case CI::Limusine: return ResoucePool::blackRole;
    default: return none;
  }
}

void CreateCar::Start() {
  facade = FacadeServices::Instance();
  if (facade && !registered_) {
    facade->AddUpdate(this);
    registered_ = true;
  }
  nowTime = 0.0f;
  std::vector<CarControllerBase*> cars;
  CollectCars(transform(), cars);
  if (!cars.empty()) car = cars.front();
  CreateRole::Collect(transform(), playerInfos);
  for (PlayerInfo* p : playerInfos) {
    player = p;
    RoleInit();
  }
}

void CreateCar::OnDestroy() { CloseCreate(); }

void CreateCar::CloseCreate() {
  if (!registered_) return;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
  registered_ = false;
}

namespace {
void Cars(const engine::Transform* t, std::vector<CarControllerBase*>& out) {
  for (engine::Transform* c : t->children()) {
    engine::SceneObject* o = c->gameObject();
    if (!o->activeInHierarchy()) continue;
    if (CarControllerBase* car = o->GetComponent<CarControllerBase>(); car && !car->carDaed) out.push_back(car);
    Cars(c, out);
  }
}
}  // namespace

void CreateCar::CollectCars(const engine::Transform* t, std::vector<CarControllerBase*>& out) {
  out.clear();
  if (t && t->gameObject()->activeInHierarchy()) Cars(t, out);
}

bool CreateCar::Occupied(const CarControllerBase* c) {
  if (!c) return false;
  if (c->atInCar) return true;
  // A driver waiting at the door for its seat.
  if (const engine::SceneObject* r = c->PlayerCameraRoot.get())
    if (const PlayerInfo* p = r->GetComponentInChildren<PlayerInfo>(); p && !p->DeaDying && !p->mainRole) return true;
  // The player walking to the door has not sat in yet, but the car is taken.
  FacadeServices* f = FacadeServices::Instance();
  PlayerInfo* mp = f ? f->MainPlayer.get() : nullptr;
  return mp && mp->Cc.get() == c;
}

bool CreateCar::OutOfTheWorld(const CarControllerBase* c) {
  const engine::SceneObject* r = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  return r->transform()->position().y < kFellOut;
}

bool CreateCar::RoomForCar(const glm::vec3& at, const glm::quat& rotation) {
  engine::RaycastHit ground;
  glm::vec3 base = at;
  if (engine::Physics::Raycast(at + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground, 3.0f,
                               AnimatorStates::Getdefault_layer()))
    base = ground.point;
  const glm::vec3 centre = base + rotation * glm::vec3(0.0f, kRoomLift, 0.0f);
  return engine::Physics::OverlapBox(centre, kCarRoom, rotation, InTheWay()).empty();
}

CarControllerBase* CreateCar::TakeCar(FacadeServices* f, const std::string& key, engine::Transform* parent,
                                      const glm::vec3& at, const glm::quat& rotation) {
  if (!f || key.empty()) return nullptr;
  engine::SceneObject* obj = f->GetGameObject(key);
  if (!obj) return nullptr;
  CarControllerBase* c = obj->GetComponentInChildren<CarControllerBase>();
  if (!c) {
    f->SetGameObject(obj);
    return nullptr;
  }
  obj->transform()->SetParent(parent, false);
  obj->transform()->SetPositionAndRotation(at, rotation);
  if (auto* cc = dynamic_cast<CarController*>(c)) {
    // At rest where it is set down, whatever it did on its last loan.
    if (engine::Rigidbody* b = cc->rig.get()) {
      b->SetVelocity(glm::vec3(0.0f));
      b->SetAngularVelocity(glm::vec3(0.0f));
    }
    cc->Init();
  } else {
    c->carDaed = false;
  }
  return c;
}

PlayerInfo* CreateCar::TakeDriver(FacadeServices* f, CarControllerBase* c, const std::string& key) {
  if (!f || !c) return nullptr;
  if (engine::SceneObject* root = c->PlayerCameraRoot.get())
    if (PlayerInfo* sitting = root->GetComponentInChildren<PlayerInfo>(); sitting && !sitting->mainRole)
      return sitting;
  if (key.empty()) return nullptr;
  engine::SceneObject* obj = f->GetGameObject(key);
  if (!obj) return nullptr;
  PlayerInfo* p = obj->GetComponentInChildren<PlayerInfo>();
  if (!p) {
    f->SetGameObject(obj);
    return nullptr;
  }
  engine::SceneObject* door = c->readyUpCarPos ? c->readyUpCarPos.get() : c->gameObject();
  obj->transform()->SetParent(door->transform(), false);
  obj->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
  return p;
}

void CreateCar::RemoveCar(CarControllerBase* c) {
  if (!c || c->carDaed) return;
  if (auto* cc = dynamic_cast<CarController*>(c)) {
    cc->DeleteCar(nullptr);
    return;
  }
  c->RoleDownCar();
  c->carDaed = true;
  engine::SceneObject* root = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  if (FacadeServices* f = FacadeServices::Instance()) f->SetGameObject(root);
}

void CreateCar::WaitAtDoor(PlayerInfo* p, CarControllerBase* c) {
  if (!p || !c || !p->transform()->IsChildOf(c->transform())) return;
  if (engine::Collider* col = p->RoleCollider.get()) col->SetIsTrigger(true);
  if (engine::Rigidbody* b = p->Rgbody.get()) b->SetIsKinematic(true);
  p->ClosePuppet();
}

void CreateCar::StartDriver(PlayerInfo* p, CarControllerBase* c, AIData* route, const glm::vec3& start) {
  if (!p) return;
  CreateRole::OnFoot(p);
  CreateRole::ShowAllWeapons(p);
  p->Init();
  WaitAtDoor(p, c);
  if (auto* brain = p->gameObject()->GetComponent<RoleAI>()) {
    brain->aIData = route;
    brain->startPos = start;
    brain->useCar = c;
    brain->ResetRoleAi();
  }
}

void CreateCar::OnUpdate() {
  nowTime += engine::Time::deltaTime();
  if (nowTime <= createTime) return;
  nowTime = 0.0f;
  if (!spawnOn || !facade) return;
  PlayerInfo* mp = facade->MainPlayer.get();
  if (!mp) return;
  CreateRole::Collect(transform(), playerInfos);
  // The player sitting in one of these cars is nobody's traffic driver.
  std::erase_if(playerInfos, [](PlayerInfo* p) { return p->mainRole || p->DeaDying; });
  CollectCars(transform(), carControllers);
  for (CarControllerBase* c : carControllers)
    if (!Occupied(c) || OutOfTheWorld(c)) {
      RemoveCar(c);
      ++removed;
    }
  const glm::vec3 at = mp->transform()->position();
  const bool near = glm::distance(transform()->position(), at) <= removeDistance;
  if (static_cast<int>(playerInfos.size()) < createNum) {
    // Only where the player may see it: a car set down far away would only be taken away again
    // at the next check.
    if (near) CreateType(CarKey(carIndex), DriverKey(carIndex));
    return;
  }
  CarControllerBase* last = car.get();
  if (!last || last->carDaed || !last->gameObject()->activeInHierarchy()) return;
  engine::SceneObject* body = last->PlayerCameraRoot ? last->PlayerCameraRoot.get() : last->gameObject();
  const glm::vec3 now = body->transform()->position();
  // A car that has stood in one place for several checks is stuck (behind a wreck, against a
  // kerb): once the player is not watching from close by, it goes the way of a far one.
  stillChecks = glm::distance(now, lastCarPosition) < kStill ? stillChecks + 1 : 0;
  lastCarPosition = now;
  const float fromPlayer = glm::distance(now, at);
  const bool stuck = stillChecks >= stuckChecks && fromPlayer > kWatching;
  if (fromPlayer <= removeDistance && !stuck) return;
  if (mp->Cc.get() == last) return;
  stillChecks = 0;
  PlayerInfo* driver = player.get();
  RemoveCar(last);
  if (driver && driver->gameObject()->activeInHierarchy() && !driver->DeaDying) driver->RoleDelete();
  ++removed;
}

void CreateCar::CreateType(const std::string& poolStr, const std::string& roleStr) {
  if (poolStr.empty() || roleStr.empty()) return;
  const glm::vec3 at = transform()->position();
  const glm::quat rot = transform()->rotation();
  if (!RoomForCar(at, rot)) return;
  CarControllerBase* c = TakeCar(facade, poolStr, transform(), at, rot);
  if (!c) return;
  car = c;
  carObj = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  lastCarPosition = at;
  stillChecks = 0;
  PlayerInfo* p = TakeDriver(facade, c, roleStr);
  if (!p) {
    RemoveCar(c);
    return;
  }
  player = p;
  RoleInit();
  roleObj = p->rootTransform ? p->rootTransform.get() : p->gameObject();
  ++created;
}

void CreateCar::RoleInit() {
  PlayerInfo* p = player.get();
  if (!p) return;
  const glm::vec3 from = p->transform()->position() + transform()->up() * 0.3f;
  engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, engine::Mathf::Infinity,
                           AnimatorStates::Getdefault_layer());
  StartDriver(p, car.get(), aIData.get(), hit.point);
}

}  // namespace game
