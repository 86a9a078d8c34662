/*
 * Turns the wanted level into police cars on a timer. Each check in OnUpdate collects the cars,
 * drops officers who died or went inactive, then either withdraws everyone or clears empty cars
 * and sends at most one new pair. CreateType picks the place and takes car and driver, and
 * RoleInit reads both from the fields car and player to prepare the officer. policeRoles lists
 * officers apart from their cars, so one hunting on foot still counts.
 */
#include "game/ai/CreatePlice.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/ai/CreateCar.h"
#include "game/ai/CreateRole.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"

namespace game {


CreatePlice::CreatePlice() = default;
CreatePlice::~CreatePlice() = default;

// The count jumps from 0 to 3 at the threshold, as 0.2 gives 1 + 2. A star of 1.0 gives 5 + 2 = 7,
// and 2.0 would give 12 but is cut to kMaxPolice.
int CreatePlice::CountFor(float star) {
  if (star < 0.2f) return 0;
  const float scaled = star * 5.0f;
  return std::min(engine::Mathf::RoundHalfEven(scaled) + 2, kMaxPolice);
}

void CreatePlice::Start() {
  facade = FacadeServices::Instance();
  if (facade && !registered_) {
    facade->AddUpdate(this);
    registered_ = true;
  }
  nowTime = 0.0f;
}

void CreatePlice::OnDestroy() { CloseCreate(); }

void CreatePlice::CloseCreate() {
  if (!registered_) return;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
  registered_ = false;
}

int CreatePlice::Officers() const {
  int n = 0;
  for (const engine::Ref<PlayerInfo>& r : policeRoles)
    if (PlayerInfo* p = r.get(); p && !p->DeaDying && p->gameObject()->activeInHierarchy()) ++n;
  return n;
}

void CreatePlice::OnUpdate() {
  nowTime += engine::Time::deltaTime();
  if (nowTime <= createTime) return;
  nowTime = 0.0f;
  if (!spawnOn || !facade) return;
  CreateCar::CollectCars(transform(), carControllers);
  // Counted before any clearing, so a car removed in this check still fills its place. With
  // createNum 3 and three cars, one of them empty, nothing is sent now; the next check sees two.
  const int carsBefore = static_cast<int>(carControllers.size());
  // Officers the pool took back some other way (a despawn) are no longer this spawner's.
  std::erase_if(policeRoles, [](const engine::Ref<PlayerInfo>& r) {
    PlayerInfo* p = r.get();
    return !p || p->DeaDying || !p->gameObject()->activeInHierarchy();
  });
  const float star = facade->userData.star;
  if (star < 0.2f) {
    std::vector<engine::Ref<PlayerInfo>> leaving;
    // The list is emptied first, so a RemovePolice call during the loop changes policeRoles and
    // not the vector being walked.
    leaving.swap(policeRoles);
    for (const engine::Ref<PlayerInfo>& r : leaving)
      if (PlayerInfo* p = r.get()) {
        p->policeRole = nullptr;
        // Out of the seat first: the pool must get back a role on its feet, not one still
        // strapped into a car it no longer sits in.
        if (CarControllerBase* c = p->Cc.get(); c && c->playerInfo.get() == p) c->RoleDownCar();
        p->RoleDelete();
        ++removed;
      }
    ClearEmptyCars();
    return;
  }
  createNum = CountFor(star);
  ClearEmptyCars();
  // Both counts must be short: an officer on foot fills a place without a car, and a car somebody
  // else drives fills one without an officer.
  if (carsBefore < createNum && Officers() < createNum && carIndex == AnimatorStates::CarIndex::PoliceCar)
    CreateType(ResoucePool::PoliceCar);
}

// Relies on carControllers gathered in the same check. When the police withdraw it runs after the
// officers have left their seats, so their cars can go in that check too.
void CreatePlice::ClearEmptyCars() {
  for (CarControllerBase* c : carControllers)
    if (!CreateCar::Occupied(c) || CreateCar::OutOfTheWorld(c)) {
      CreateCar::RemoveCar(c);
      ++carsRemoved;
    }
}

int CreatePlice::Cars() const {
  std::vector<CarControllerBase*> cars;
  CreateCar::CollectCars(transform(), cars);
  return static_cast<int>(cars.size());
}

void CreatePlice::CreateType(const std::string& poolStr) {
  AIData* points = aIData.get();
  PlayerInfo* mp = facade ? facade->MainPlayer.get() : nullptr;
  if (!points || points->points.empty() || !mp) return;
  const glm::vec3 target = mp->transform()->position();
  const std::vector<glm::vec3>& pts = points->points;
  customIndex = 0;
  pathDis = glm::distance(target, pts.front());
  for (size_t i = 0; i < pts.size(); ++i) {
    const float d = glm::distance(target, pts[i]);
    if (d < pathDis) {
      pathDis = d;
      customIndex = static_cast<int>(std::find(pts.begin(), pts.end(), pts[i]) - pts.begin());
    }
  }
  const glm::vec3 point = pts[static_cast<size_t>(customIndex)];
  glm::vec3 look = target - point;
  // Keeps the car level when the point lies higher or lower than the player.
  look.y = 0.0f;
  const glm::quat rot = engine::Mathf::LookRotation(look);
  // Up to five metres either way along x, at random, but never into something already there.
  const int first = engine::Random::Global().Range(-5, 5);
  glm::vec3 at(0.0f);
  bool room = false;
  for (int k = 0; k < 10 && !room; ++k) {
    // Adding 5 keeps the remainder from going negative, and k walks the ten offsets once each: a
    // first of 3 tries 3, 4, then -5 up to 2.
    at = point + glm::vec3(static_cast<float>((first + 5 + k) % 10 - 5), 0.5f, 0.0f);
    room = CreateCar::RoomForCar(at, rot);
  }
  if (!room) return;
  CarControllerBase* c = CreateCar::TakeCar(facade, poolStr, transform(), at, rot);
  if (!c) return;
  car = c;
  carObj = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  PlayerInfo* p = CreateCar::TakeDriver(facade, c, ResoucePool::blueRole);
  if (!p) {
    // A car without an officer goes straight back, and created does not count it.
    CreateCar::RemoveCar(c);
    return;
  }
  player = p;
  RoleInit();
  roleObj = p->rootTransform ? p->rootTransform.get() : p->gameObject();
  ++created;
}

void CreatePlice::RoleInit() {
  PlayerInfo* p = player.get();
  if (!p) return;
  policeRoles.push_back(p);
  CreateRole::OnFoot(p);
  CreateRole::ShowAllWeapons(p);
  p->Init();
  CreateCar::WaitAtDoor(p, car.get());
  engine::Ref<CreatePlice> me(this);
  p->SetPolice([me](PlayerInfo* dead) {
    if (CreatePlice* s = me.get()) s->RemovePolice(dead);
  });
  if (auto* brain = p->gameObject()->GetComponent<RoleAI>()) {
    CarControllerBase* c = car.get();
    engine::SceneObject* body = c ? (c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject()) : nullptr;
    brain->startPos = body ? body->transform()->position() : p->transform()->position();
    // An officer has no route: the seated car's target is its start, which hands over to the hunt.
    brain->aIData.reset();
    brain->useCar = c;
    brain->SetPlice();
    brain->ResetRoleAi();
  }
}

void CreatePlice::RemovePolice(PlayerInfo* playerInfo) {
  // Also sweeps out references that have gone empty; a role that is not listed changes nothing
  // else.
  std::erase_if(policeRoles, [playerInfo](const engine::Ref<PlayerInfo>& r) { return !r || r.get() == playerInfo; });
}

}  // namespace game
