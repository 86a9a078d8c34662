/*
 * Keeps a per-frame call list, lends pooled objects with a delayed return, and reaches the sound
 * service, weapon table and UI hit test. The derived facade runs the set-up steps: SetUpAudio must
 * precede StartAudio, and SetUpPool must precede any borrowing. From then on DispatchUpdates walks
 * the list, while timed returns run as routines that check the pool and the loan again after their
 * wait. The cached facade and the audio members are static and shared; the list and the pool
 * reference belong to the instance.
 */
#include "game/core/FacadeServices.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiModule.h"
#include "game/core/WeaponCatalogue.h"

namespace game {

engine::Ref<engine::SceneObject> FacadeServices::audioSourceGO;
std::unique_ptr<AudioManager> FacadeServices::audioMng;
engine::Ref<FacadeServices> FacadeServices::instance_;

FacadeServices::FacadeServices() = default;
FacadeServices::~FacadeServices() = default;

// The cached reference is tried first; once its facade is destroyed it yields null and the scene
// is searched again. A failed search is not remembered, so a later call can still succeed.
FacadeServices* FacadeServices::Instance() {
  if (FacadeServices* f = instance_.get()) return f;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (engine::SceneObject* o = e->scene().Find("GameFacade")) instance_ = o->GetComponent<FacadeServices>();
  return instance_.get();
}

void FacadeServices::ResetShared() {
  instance_.reset();
  audioSourceGO.reset();
  audioMng.reset();
  AudioManager::ResetShared();
  WeaponCatalogue::Reset();
}

// ---- set-up steps ----

void FacadeServices::SetUpAudio() {
  audioSourceGO = scene()->CreateObject("AudioSource");
  audioMng = std::make_unique<AudioManager>();
}

// An existing "pool" object and its component are reused, so running this again does not add a
// second pool. Both references are stored before PoolInit runs.
void FacadeServices::SetUpPool() {
  engine::Scene* s = scene();
  engine::SceneObject* p = s->Find("pool");
  if (!p) p = s->CreateObject("pool");
  ResoucePool* rp = p->GetComponent<ResoucePool>();
  if (!rp) rp = p->AddComponent<ResoucePool>();
  poolObj = p;
  pool = rp;
  rp->PoolInit();
  p->dontDestroyOnLoad = true;
}

void FacadeServices::StartAudio() {
  if (audioMng) audioMng->OnInit();
}

// ---- frame registry ----

void FacadeServices::PruneDead() {
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), [](const Slot& s) { return !s.alive(); }),
                    updateList_.end());
}

// Dead entries are erased before the walk starts; one that dies during it is skipped and stays
// until a later prune.
void FacadeServices::DispatchUpdates() {
  PruneDead();
  dispatching_ = true;
  // By index, re-reading the length: entries may come and go while we walk.
  for (size_t i = 0; i < updateList_.size(); ++i) {
    const Slot& s = updateList_[i];
    if (!s.alive()) continue;
    s.call->OnUpdate();
  }
  dispatching_ = false;
}

void FacadeServices::AddUpdate(IUpdate* call) {
  if (!call) return;
  // Pruning in mid-walk would shift entries under the index in DispatchUpdates and make it skip
  // live ones.
  if (!dispatching_) PruneDead();
  // The alive test matters when a new object reuses a destroyed one's address: the stale slot must
  // not block its registration.
  for (const Slot& s : updateList_)
    if (s.call == call && s.alive()) return;
  Slot slot;
  slot.call = call;
  // The shared cell lets a slot notice that its engine object was destroyed. Any other registrant
  // has no cell and counts as alive until removed, so it must call RemoveUpdate before it is
  // deleted.
  if (auto* obj = dynamic_cast<engine::Object*>(call)) slot.cell = obj->Cell();
  updateList_.push_back(std::move(slot));
}

void FacadeServices::RemoveUpdate(IUpdate* call) {
  for (size_t i = 0; i < updateList_.size(); ++i)
    if (updateList_[i].call == call && updateList_[i].alive()) {
      updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

size_t FacadeServices::UpdateCount() const {
  return static_cast<size_t>(std::count_if(updateList_.begin(), updateList_.end(), [](const Slot& s) { return s.alive(); }));
}

bool FacadeServices::IsRegistered(const IUpdate* call) const {
  return std::any_of(updateList_.begin(), updateList_.end(),
                     [call](const Slot& s) { return s.call == call && s.alive(); });
}

// ---- pool front-ends ----

engine::SceneObject* FacadeServices::GetGameObject(const std::string& key) {
  if (key.empty()) return nullptr;
  ResoucePool* p = pool.get();
  return p ? p->GetGameObject(key) : nullptr;
}

void FacadeServices::SetGameObject(engine::SceneObject* obj) {
  if (ResoucePool* p = pool.get()) p->SetGameObject(obj);
}

void FacadeServices::SetGameObject(engine::Transform* obj) { SetGameObject(obj ? obj->gameObject() : nullptr); }

void FacadeServices::SetGameObject(engine::SceneObject* obj, engine::Component* role, float existTime) {
  if (!obj) return;
  ResoucePool* p = pool.get();
  // The loan number is noted now, before the wait. If it is 7 here and the copy is on loan 8 when
  // the time is up, TimedReturn leaves the copy alone.
  uint64_t loan = p ? p->LoanOf(obj) : 0;
  StartRoutine(TimedReturn(engine::Ref<engine::SceneObject>(obj), engine::Ref<engine::Component>(role), existTime, loan));
}

void FacadeServices::SetGameObject(engine::Transform* obj, engine::Component* role, float existTime) {
  SetGameObject(obj ? obj->gameObject() : nullptr, role, existTime);
}

// Takes its references by value because the routine outlives the call that started it; after the
// wait, each may have become null.
engine::Routine FacadeServices::TimedReturn(engine::Ref<engine::SceneObject> obj, engine::Ref<engine::Component> role,
                                            float existTime, uint64_t loan) {
  co_await engine::Seconds(existTime);
  ResoucePool* p = pool.get();
  engine::SceneObject* o = obj.get();
  if (!p || !o) co_return;
  // Returned by hand meanwhile, or handed out again to someone else: this return is not theirs.
  if (p->LoanOf(o) != loan) co_return;
  // The role is readied while the copy is still on loan, before the pool can lend it again. A role
  // destroyed meanwhile skips this step, but the copy still goes back.
  if (engine::Component* r = role.get()) ReadyRoleForPool(*r);
  p->SetGameObject(o);
}

engine::SceneObject* FacadeServices::GetSysObj(const std::string& key) {
  ResoucePool* p = pool.get();
  return p ? p->GetSysObj(key) : nullptr;
}

void FacadeServices::PowerEffect(const engine::Transform* enemyPos, const std::string& effect, const glm::vec3& pos,
                                 const glm::quat& rota, float loopTime) {
  // Distance is judged from enemyPos, not from pos where the effect appears. Testing before
  // borrowing means a rejected effect takes no copy from the pool.
  if (!EffectDistance(enemyPos) || effect.empty()) return;
  engine::SceneObject* o = GetGameObject(effect);
  if (!o) return;
  o->transform()->SetPositionAndRotation(pos, rota);
  SetGameObject(o, nullptr, loopTime);
}

// ---- look-ups ----

float FacadeServices::GetAnimatorLength(engine::Animator* animator, const std::string& name) const {
  return animator ? animator->GetClipLength(name) : 0.0f;
}

AnimatorStates::WeaponDetail FacadeServices::GetWeaponDetail(AnimatorStates::WeaponType weapont) {
  auto it = AnimatorStates::weaponSearch.find(weapont);
  // An unknown type overwrites the previous result with a default record, so no values from an
  // earlier look-up remain.
  weaponDetail = it != AnimatorStates::weaponSearch.end() ? it->second : AnimatorStates::WeaponDetail{};
  return weaponDetail;
}

// Without a running engine or a UI module the answer is false, so the pointer counts as being on
// open screen.
bool FacadeServices::IsPointerOverGameObject(const glm::vec2& screenPoint) const {
  engine::Engine* e = engine::Engine::Current();
  auto* ui = e ? e->GetModule<engine::UiModule>() : nullptr;
  return ui && ui->IsPointerOverUI(screenPoint);
}

void FacadeServices::PlayUiSound(const std::string& soundName) {
  if (audioMng) audioMng->PlayUiSound(soundName);
}

}  // namespace game
