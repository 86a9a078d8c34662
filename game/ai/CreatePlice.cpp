#include "game/ai/CreatePlice.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/ai/CreateRole.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"

namespace game {

namespace {
void CollectCars(const engine::Transform* t, std::vector<CarControllerBase*>& out) {
  for (engine::Transform* c : t->children()) {
    engine::SceneObject* o = c->gameObject();
    if (!o->activeInHierarchy()) continue;
    if (CarControllerBase* car = o->GetComponent<CarControllerBase>()) out.push_back(car);
    CollectCars(c, out);
  }
}
}  // namespace

CreatePlice::CreatePlice() = default;
CreatePlice::~CreatePlice() = default;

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
  carControllers.clear();
  CollectCars(transform(), carControllers);
  // Officers the pool took back some other way (a despawn) are no longer this spawner's.
  std::erase_if(policeRoles, [](const engine::Ref<PlayerInfo>& r) {
    PlayerInfo* p = r.get();
    return !p || p->DeaDying || !p->gameObject()->activeInHierarchy();
  });
  const float star = facade->userData.star;
  if (star < 0.2f) {
    std::vector<engine::Ref<PlayerInfo>> leaving;
    leaving.swap(policeRoles);
    for (const engine::Ref<PlayerInfo>& r : leaving)
      if (PlayerInfo* p = r.get()) {
        p->policeRole = nullptr;
        p->RoleDelete();
        ++removed;
      }
    return;
  }
  createNum = CountFor(star);
  if (Officers() < createNum && carIndex == AnimatorStates::CarIndex::PoliceCar) CreateType(ResoucePool::blueRole);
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
  // Up to five metres either way along the street, at random, but never onto someone standing there.
  const int first = engine::Random::Global().Range(-5, 5);
  glm::vec3 at(0.0f);
  bool room = false;
  for (int k = 0; k < 10 && !room; ++k) {
    at = pts[static_cast<size_t>(customIndex)] + glm::vec3(static_cast<float>((first + 5 + k) % 10 - 5), 0.0f, 0.0f);
    room = CreateRole::RoomAt(at);
  }
  if (!room) return;
  engine::SceneObject* obj = facade->GetGameObject(poolStr);
  if (!obj) return;
  PlayerInfo* p = obj->GetComponentInChildren<PlayerInfo>();
  if (!p) {
    facade->SetGameObject(obj);
    return;
  }
  glm::vec3 look = target - pts[static_cast<size_t>(customIndex)];
  look.y = 0.0f;
  obj->transform()->SetParent(transform(), false);
  obj->transform()->SetPositionAndRotation(at, engine::Mathf::LookRotation(look));
  roleObj = obj;
  player = p;
  RoleInit();
  ++created;
}

void CreatePlice::RoleInit() {
  PlayerInfo* p = player.get();
  if (!p) return;
  policeRoles.push_back(p);
  CreateRole::ShowAllWeapons(p);
  p->Init();
  engine::Ref<CreatePlice> me(this);
  p->SetPolice([me](PlayerInfo* dead) {
    if (CreatePlice* s = me.get()) s->RemovePolice(dead);
  });
  if (auto* brain = p->gameObject()->GetComponent<RoleAI>()) {
    engine::RaycastHit ground;
    brain->startPos = p->transform()->position();
    if (engine::Physics::Raycast(brain->startPos + glm::vec3(0.0f, 0.3f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground,
                                 engine::Mathf::Infinity, AnimatorStates::Getdefault_layer()))
      brain->startPos = ground.point;
    brain->aIData.reset();
    brain->useCar.reset();
    brain->SetPlice();
    brain->ResetRoleAi();
    // On foot from the start: the hunt begins where a car would have set the officer down.
    brain->PoliceDown();
  }
}

void CreatePlice::RemovePolice(PlayerInfo* playerInfo) {
  std::erase_if(policeRoles, [playerInfo](const engine::Ref<PlayerInfo>& r) { return !r || r.get() == playerInfo; });
}

}  // namespace game
