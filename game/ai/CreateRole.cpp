#include "game/ai/CreateRole.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/ai/RoleAI.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"

namespace game {

namespace {
// Room a newcomer needs, on the layers bodies stand on: with its own body it keeps a step (almost a
// metre) from anyone standing there, whose swinging limbs would otherwise throw the two apart.
constexpr float kClearance = 0.65f;
uint32_t Bodies() {
  return (1u << AnimatorStates::player_layer) | AnimatorStates::GetEnemy_layer(AnimatorStates::RoleType::主角);
}
}  // namespace

CreateRole::CreateRole() = default;
CreateRole::~CreateRole() = default;

void CreateRole::Start() {
  facade = FacadeServices::Instance();
  if (facade && !registered_) {
    facade->AddUpdate(this);
    registered_ = true;
  }
  nowTime = createTime;  // the first check comes with the first frame
  for (PlayerInfo* p : Roles()) {
    player = p;
    RoleInit();
  }
}

void CreateRole::OnDestroy() { CloseCreate(); }

void CreateRole::CloseCreate() {
  if (!registered_) return;
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
  registered_ = false;
}

std::vector<PlayerInfo*> CreateRole::Roles() const {
  std::vector<PlayerInfo*> out;
  CollectRoles(out);
  return out;
}

namespace {
void RolesBelow(const engine::Transform* t, std::vector<PlayerInfo*>& out) {
  for (engine::Transform* c : t->children()) {
    engine::SceneObject* o = c->gameObject();
    if (!o->activeInHierarchy()) continue;
    // A role's own children are its body and bones: no role below them.
    if (PlayerInfo* p = o->GetComponent<PlayerInfo>())
      out.push_back(p);
    else
      RolesBelow(c, out);
  }
}
}  // namespace

void CreateRole::Collect(const engine::Transform* t, std::vector<PlayerInfo*>& out) {
  out.clear();
  if (t && t->gameObject()->activeInHierarchy()) RolesBelow(t, out);
}

void CreateRole::CollectRoles(std::vector<PlayerInfo*>& out) const { Collect(transform(), out); }

void CreateRole::OnUpdate() {
  nowTime += engine::Time::deltaTime();
  if (nowTime <= createTime) return;
  nowTime = 0.0f;
  if (!spawnOn) return;
  CollectRoles(playerInfos);
  PlayerInfo* mp = facade ? facade->MainPlayer.get() : nullptr;
  if (!mp) return;
  if (glm::distance(transform()->position(), mp->transform()->position()) > removeDistance) {
    for (PlayerInfo* p : playerInfos) {
      if (!p->gameObject()->activeInHierarchy() || p->DeaDying) continue;
      p->RoleDelete();
      ++removed;
    }
    return;
  }
  if (static_cast<int>(playerInfos.size()) < createNum) {
    const std::string& key = ResoucePool::RoleTemplateKey(roleType);
    if (!key.empty()) CreateType(key);
  }
}

void CreateRole::CreateType(const std::string& poolStr) {
  if (!facade) return;
  engine::SceneObject* obj = facade->GetGameObject(poolStr);
  if (!obj) return;
  PlayerInfo* p = obj->GetComponentInChildren<PlayerInfo>();
  if (!p) {
    facade->SetGameObject(obj);
    return;
  }
  roleObj = obj;
  // One of the four cells beside the spawner, at random, but never onto someone standing there.
  engine::Random& rnd = engine::Random::Global();
  const int first = rnd.Range(0, 4);
  glm::vec3 cell(0.0f);
  bool free = false;
  for (int k = 0; k < 4 && !free; ++k) {
    const int c = (first + k) % 4;
    cell = glm::vec3(static_cast<float>(-(c & 1)), 0.0f, static_cast<float>(-((c >> 1) & 1)));
    free = RoomAt(transform()->TransformPoint(cell));
  }
  if (!free) {
    facade->SetGameObject(obj);
    return;
  }
  obj->transform()->SetParent(transform(), false);
  obj->transform()->SetLocalPositionAndRotation(cell, engine::Mathf::Identity());
  player = p;
  RoleInit();
  ++created;
}

bool CreateRole::RoomAt(const glm::vec3& feet) {
  return engine::Physics::OverlapSphere(feet + glm::vec3(0.0f, 0.9f, 0.0f), kClearance, Bodies()).empty();
}

void CreateRole::ShowAllWeapons(PlayerInfo* p) {
  for (WeaponBase* w : p->gameObject()->GetComponentsInChildren<WeaponBase>(true)) w->gameObject()->SetActive(true);
}

void CreateRole::OnFoot(PlayerInfo* p) {
  if (!p || p->mainRole) return;
  if (CarControllerBase* c = p->Cc.get(); c && c->playerInfo.get() == p) c->playerInfo.reset();
  p->Cc.reset();
  if (engine::Collider* c = p->RoleCollider.get()) c->SetIsTrigger(false);
  if (engine::Rigidbody* b = p->Rgbody.get()) b->SetIsKinematic(false);
  if (PlayerController* pc = p->PlayerC.get()) pc->isCar = false;
}

void CreateRole::RoleInit() {
  PlayerInfo* p = player.get();
  if (!p) return;
  // The weapons before the set-up, which picks the role's weapons by them: a role the pool lends
  // again carries this spawner's weapons, not its last spawner's.
  p->farweaponType = farweaponType;
  p->nearWeaponType = nearWeaponType;
  OnFoot(p);
  ShowAllWeapons(p);
  p->Init();
  const glm::vec3 from = p->transform()->position() + transform()->up() * 0.3f;
  engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, engine::Mathf::Infinity,
                           AnimatorStates::Getdefault_layer());
  if (auto* brain = p->gameObject()->GetComponent<RoleAI>()) {
    brain->aIData = aIData;
    brain->startPos = hit.point;
    brain->useCar.reset();
    brain->ResetRoleAi();
  }
}

}  // namespace game
