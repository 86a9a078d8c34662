/*
 * Lends out prebuilt scene objects by template key and takes them back. PoolInit resolves the
 * startup keys to template paths and fills one list per key; GetGameObject then activates a free
 * copy, growing the list when none is left, and SetGameObject parks it under the pool again. The
 * active flag is the only record of whether a copy is free, so a borrower has to keep its copy
 * active until it hands it back. Handing out and taking back both give the copy a new loan number,
 * by which a late return can be recognised.
 */
#include "game/core/ResoucePool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
// Far outside the play area, so a copy that is built active for a moment is never seen.
const glm::vec3 kBuildPosition(1000.0f, 1000.0f, 1000.0f);
}  // namespace

const std::vector<std::string>& ResoucePool::StartupKeys() {
  static const std::vector<std::string> keys = {
      gunFire,         bobm,          shotgunFire,       launcherButtle,        frostbeam,
      blaster,         blaster_fast,  RPGFire,           RPG,                   normalHit,
      redRole,         blackRole,     blueRole,          grayRole,              yellowRole,
      greenRole,       purpleRole,    Smoke,             bobmCar,               Healthpack,
      Money,           Bullets,       UItext,            DestroyedCar1,         DestroyedFerrari,
      DestroyedHelicopter, DestroyedJeep, DestroyedLimusine, DestroyedPolice,   DestroyedTaxi,
      DestroyedVan,    DestroyedCar30, PoliceCar,        Ferrari_Normal,        Jeep_Normal,
      PoliceCar_Normal, StandAsideCar1_Normal, StandAsideCar30_Normal, Taxi_Normal, Van_Normal,
      Limusine_Normal};
  return keys;
}

// Returns a reference, so the case without a match needs a static empty string rather than a
// temporary.
const std::string& ResoucePool::RoleTemplateKey(AnimatorStates::RoleType type) {
  static const std::string none;
  switch (type) {
    case AnimatorStates::RoleType::红色_乡下人: return redRole;
    case AnimatorStates::RoleType::蓝色_警察: return blueRole;
    case AnimatorStates::RoleType::黄色_歹徒: return yellowRole;
    case AnimatorStates::RoleType::绿色_军人: return greenRole;
    case AnimatorStates::RoleType::灰色_平民: return grayRole;
    case AnimatorStates::RoleType::紫色_匪徒: return purpleRole;
    case AnimatorStates::RoleType::黑色_黑手党: return blackRole;
    default: return none;
  }
}

void ResoucePool::LoadTemplate(const std::string& key) {
  // A key is loaded once; a later load of the same key keeps the first entry.
  if (prefabList.count(key)) return;
  engine::Engine* e = engine::Engine::Current();
  std::string path = PREFIX_PREFAB + key;
  // A missing asset is still entered, with an empty path: the key counts as loaded, and NormalInit
  // can warn about it by name.
  prefabList[key] = e && e->HasTemplate(path) ? path : std::string();
  prefabOrder_.push_back(key);
}

void ResoucePool::PoolInit() {
  if (initialised_) return;
  initialised_ = true;
  for (const std::string& key : StartupKeys()) LoadTemplate(key);
  NormalInit();
}

void ResoucePool::NormalInit() {
  for (const std::string& key : prefabOrder_) {
    if (key.empty() || key == "0") continue;
    // The list is made before the path is checked, so a key with a missing asset has an empty
    // list; GetGameObject finds it, cannot grow it and returns null.
    CopyList& list = poolList[key];
    list.clear();
    const std::string& path = prefabList[key];
    if (path.empty()) {
      engine::Log::Warning(key + "<<<<");
      continue;
    }
    CreateGameObject(CreateCount, path, list);
  }
}

int ResoucePool::CreateGameObject(int count, const std::string& templatePath, CopyList& list) {
  engine::Engine* e = engine::Engine::Current();
  engine::SceneObject* self = gameObject();
  if (!e || !self || self->destroyed()) return 0;
  int built = 0;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* copy = e->Instantiate(templatePath, kBuildPosition, engine::Mathf::Identity());
    if (!copy) {
      engine::Log::Warning(templatePath + ",the template built no object");
      break;
    }
    // go follows the latest copy built; GetGameObject then sets it to the copy it hands out.
    go = copy;
    list.emplace_back(copy);
    copy->SetActive(false);
    copy->transform()->SetParent(self->transform(), true);
    ++built;
  }
  return built;
}

int ResoucePool::AddGameObject(int count, const std::string& key) {
  auto list = poolList.find(key);
  auto prefab = prefabList.find(key);
  if (list == poolList.end() || prefab == prefabList.end() || prefab->second.empty()) return 0;
  return CreateGameObject(count, prefab->second, list->second);
}

engine::SceneObject* ResoucePool::SeachObj(CopyList& list) {
  // A copy someone destroyed is gone for good; drop it so the walk stays short.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r; }), list.end());
  for (auto& r : list) {
    engine::SceneObject* o = r.get();
    if (o->activeSelf()) continue;
    o->SetActive(true);
    return o;
  }
  return nullptr;
}

engine::SceneObject* ResoucePool::GetGameObject(const std::string& key) {
  go.reset();
  // With all 5 starting copies in use, the first pass finds nothing, AddGameObject appends 3, and
  // the second pass takes the sixth of the 8.
  for (;;) {
    auto it = poolList.find(key);
    if (it == poolList.end()) return nullptr;
    if (engine::SceneObject* o = SeachObj(it->second)) {
      go = o;
      NextLoan(o);
      return o;
    }
    // A template that cannot be built adds nothing: give up instead of asking again forever.
    if (AddGameObject(AddCount, key) == 0) return nullptr;
  }
}

// Accepts objects the pool did not build as well; they are parked under it but join no list, so
// GetGameObject does not hand them out.
void ResoucePool::SetGameObject(engine::SceneObject* obj) {
  engine::SceneObject* self = gameObject();
  if (!obj || obj->destroyed() || !self || self->destroyed()) return;
  // Parenting the pool under one of its own users would make a loop.
  if (obj == self || self->transform()->IsChildOf(obj->transform())) {
    engine::Log::Warning("pool: '" + obj->name + "' holds the pool itself and cannot go back into it");
    return;
  }
  obj->transform()->SetPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
  obj->SetActive(false);
  obj->transform()->SetParent(self->transform(), true);
  // A copy lent as loan 7 might become 8 here and 9 at its next handout, so a timer that kept 7 no
  // longer matches.
  NextLoan(obj);
}

void ResoucePool::SetGameObject(engine::Transform* obj) { SetGameObject(obj ? obj->gameObject() : nullptr); }

engine::SceneObject* ResoucePool::GetSysObj(const std::string& key) {
  if (key.empty()) return nullptr;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  return e->Instantiate(PREFIX_PREFAB + key, glm::vec3(0.0f), engine::Mathf::Identity());
}

// The pool's own object goes last, since this component sits on it. loanCounter_ keeps its value,
// so numbers given out before the clearing are not issued again.
void ResoucePool::ClearPool() {
  poolList.clear();
  prefabList.clear();
  prefabOrder_.clear();
  loans_.clear();
  go.reset();
  initialised_ = false;
  if (engine::SceneObject* self = gameObject(); self && !self->destroyed() && self->scene())
    self->scene()->Destroy(self);
}

// 0 cannot be a real loan, because NextLoan increments before it stores and so starts at 1.
uint64_t ResoucePool::LoanOf(const engine::SceneObject* obj) const {
  auto it = loans_.find(obj);
  return it == loans_.end() ? 0 : it->second;
}

void ResoucePool::NextLoan(const engine::SceneObject* obj) { loans_[obj] = ++loanCounter_; }

}  // namespace game
