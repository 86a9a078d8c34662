#include "game/core/GameFacade.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/core/FacadeSeams.h"
#include "game/core/SpineDevTools.h"
#include "game/core/WeaponCatalogue.h"

namespace game {

engine::Ref<engine::SceneObject> GameFacade::audioSourceGO;
std::unique_ptr<AudioManager> GameFacade::audioMng;
engine::Ref<GameFacade> GameFacade::instance_;

GameFacade::GameFacade() = default;
GameFacade::~GameFacade() = default;

GameFacade* GameFacade::Instance() {
  if (GameFacade* f = instance_.get()) return f;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (engine::SceneObject* o = e->scene().Find("GameFacade")) instance_ = o->GetComponent<GameFacade>();
  return instance_.get();
}

void GameFacade::ResetShared() {
  instance_.reset();
  audioSourceGO.reset();
  audioMng.reset();
  AudioManager::ResetShared();
  WeaponCatalogue::Reset();
}

// ---- set-up ----

void GameFacade::Awake() {
  engine::Engine* e = engine::Engine::Current();
  engine::Scene* s = scene();

  // 1. Platform: the desktop plays with the mouse unless it runs as the phone would (--touch).
#if defined(__ANDROID__)
  IsWinOrAndroid = false;
#else
  IsWinOrAndroid = !engine::Input::touchMode();
#endif
  // 2. The host's hide-combat switch.
  hiddenAttack = FacadeSeams::showGameAttack ? FacadeSeams::showGameAttack() : false;
  // 3. The shared audio object and the sound service; its sources come at step 14.
  audioSourceGO = s->CreateObject("AudioSource");
  audioMng = std::make_unique<AudioManager>();
  // 4. The follow-camera rig's framing body.
  if (engine::SceneObject* rig = VirtualCamera.get(); rig && FacadeSeams::findCameraFraming)
    ct = FacadeSeams::findCameraFraming(*rig);
  // 5. Debug chatter off in play; warnings and errors still reach the log, so a damaged save or a
  // missing template is never lost silently.
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  // 6.
  engine::Time::SetTargetFrameRate(30);
  // 7. Saved progress.
  userData.SetUserData();
  // 8.
  engine::Input::SetMultiTouchEnabled(true);
  // 9. Weapon catalogue (once per run).
  WeaponCatalogue::Fill();
  // 10. The pool, which outlives scene changes.
  engine::SceneObject* p = s->Find("pool");
  if (!p) p = s->CreateObject("pool");
  ResoucePool* rp = p->GetComponent<ResoucePool>();
  if (!rp) rp = p->AddComponent<ResoucePool>();
  poolObj = p;
  pool = rp;
  rp->PoolInit();
  p->dontDestroyOnLoad = true;
  // 11.
  ResetCrosshair();
  // 13. The status tick.
  engine::Ref<GameFacade> self(this);
  InvokeRepeating("RoleUIUPdate", 1.0f, 1.0f, [self] {
    if (GameFacade* f = self.get()) f->RoleUIUPdate();
  });
  // 14. The shared sources, routed through the game's mixer (the menus reach the same mixer by
  // name for the volume sliders).
  audioMng->OnInit();
  // 15. Map extent from the ground's collider.
  groundx = groundz = 0.0f;
  if (engine::SceneObject* g = ground.get()) {
    glm::vec3 size(0.0f);
    if (FacadeSeams::colliderBoundsSize && FacadeSeams::colliderBoundsSize(*g, size)) {
      groundx = size.x;
      groundz = size.z;
    } else {
      engine::Log::Warning("GameFacade: the ground '" + g->name + "' has no collider bounds; the maps stay put");
    }
  }

  if (e) SpineDevTools::Install(*e);
}

// ---- frame ----

void GameFacade::Update() {
  TrackCameraTouches();
  MiniMapFollow();
  DispatchUpdates();
}

void GameFacade::TrackCameraTouches() {
  for (const engine::Touch& t : engine::Input::touches()) {
    bool known = touches.count(t.fingerId) != 0;
    if (t.phase == engine::TouchPhase::Began && !IsPointerOverGameObject(t.position) && !known) {
      touches[t.fingerId] = t.position;
    } else if ((t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) && known) {
      touches.erase(t.fingerId);
    }
  }
}

void GameFacade::MiniMapFollow() {
  PlayerInfo* player = MainPlayer.get();
  if (!miniMap || !player) return;
  // The vehicle's camera anchor replaces the role when the player drives; that comes with vehicles.
  SetSale(player->transform());
  touchVect2 = GetMiniMap(player->transform());
}

void GameFacade::PruneDead() {
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), [](const Slot& s) { return !s.alive(); }),
                    updateList_.end());
}

void GameFacade::DispatchUpdates() {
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

void GameFacade::AddUpdate(IUpdate* call) {
  if (!call) return;
  if (!dispatching_) PruneDead();
  for (const Slot& s : updateList_)
    if (s.call == call && s.alive()) return;
  Slot slot;
  slot.call = call;
  if (auto* obj = dynamic_cast<engine::Object*>(call)) slot.cell = obj->Cell();
  updateList_.push_back(std::move(slot));
}

void GameFacade::RemoveUpdate(IUpdate* call) {
  for (size_t i = 0; i < updateList_.size(); ++i)
    if (updateList_[i].call == call && updateList_[i].alive()) {
      updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

size_t GameFacade::UpdateCount() const {
  return static_cast<size_t>(std::count_if(updateList_.begin(), updateList_.end(), [](const Slot& s) { return s.alive(); }));
}

bool GameFacade::IsRegistered(const IUpdate* call) const {
  return std::any_of(updateList_.begin(), updateList_.end(),
                     [call](const Slot& s) { return s.call == call && s.alive(); });
}

// ---- pool front-ends ----

engine::SceneObject* GameFacade::GetGameObject(const std::string& key) {
  if (key.empty()) return nullptr;
  ResoucePool* p = pool.get();
  return p ? p->GetGameObject(key) : nullptr;
}

void GameFacade::SetGameObject(engine::SceneObject* obj) {
  if (ResoucePool* p = pool.get()) p->SetGameObject(obj);
}

void GameFacade::SetGameObject(engine::Transform* obj) { SetGameObject(obj ? obj->gameObject() : nullptr); }

void GameFacade::SetGameObject(engine::SceneObject* obj, PlayerInfo* role, float existTime) {
  if (!obj) return;
  ResoucePool* p = pool.get();
  uint64_t loan = p ? p->LoanOf(obj) : 0;
  StartRoutine(TimedReturn(engine::Ref<engine::SceneObject>(obj), engine::Ref<PlayerInfo>(role), existTime, loan));
}

void GameFacade::SetGameObject(engine::Transform* obj, PlayerInfo* role, float existTime) {
  SetGameObject(obj ? obj->gameObject() : nullptr, role, existTime);
}

engine::Routine GameFacade::TimedReturn(engine::Ref<engine::SceneObject> obj, engine::Ref<PlayerInfo> role,
                                        float existTime, uint64_t loan) {
  co_await engine::Seconds(existTime);
  ResoucePool* p = pool.get();
  engine::SceneObject* o = obj.get();
  if (!p || !o) co_return;
  // Returned by hand meanwhile, or handed out again to someone else: this return is not theirs.
  if (p->LoanOf(o) != loan) co_return;
  if (PlayerInfo* r = role.get()) {
    r->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
    if (FacadeSeams::restoreRagdoll) FacadeSeams::restoreRagdoll(*r);
  }
  p->SetGameObject(o);
}

engine::SceneObject* GameFacade::GetSysObj(const std::string& key) {
  ResoucePool* p = pool.get();
  return p ? p->GetSysObj(key) : nullptr;
}

// ---- look-ups ----

bool GameFacade::EffectDistance(const engine::Transform* tr) const {
  PlayerInfo* player = MainPlayer.get();
  if (!player || !tr) return false;
  return glm::distance(tr->position(), player->transform()->position()) < effectDistance;
}

void GameFacade::PowerEffect(const engine::Transform* enemyPos, const std::string& effect, const glm::vec3& pos,
                             const glm::quat& rota, float loopTime) {
  if (!EffectDistance(enemyPos) || effect.empty()) return;
  engine::SceneObject* o = GetGameObject(effect);
  if (!o) return;
  o->transform()->SetPositionAndRotation(pos, rota);
  SetGameObject(o, nullptr, loopTime);
}

float GameFacade::GetAnimatorLength(engine::Animator* animator, const std::string& name) const {
  return animator ? animator->GetClipLength(name) : 0.0f;
}

AnimatorStates::WeaponDetail GameFacade::GetWeaponDetail(AnimatorStates::WeaponType weapont) {
  auto it = AnimatorStates::weaponSearch.find(weapont);
  weaponDetail = it != AnimatorStates::weaponSearch.end() ? it->second : AnimatorStates::WeaponDetail{};
  return weaponDetail;
}

bool GameFacade::SetSpeed() {
  PlayerInfo* player = MainPlayer.get();
  if (test_Text.empty() || !player) return true;
  float v = 0.0f;
  const char* b = test_Text.data();
  const char* end = b + test_Text.size();
  auto [stop, ec] = std::from_chars(b, end, v);
  if (ec != std::errc() || stop != end || !std::isfinite(v)) {
    engine::Log::Warning("SetSpeed: '" + test_Text + "' is not a number; the touch speed stays " +
                         UserData::FormatNumber(player->moveTuch));
    return false;
  }
  player->moveTuch = v;
  return true;
}

// ---- HUD ----

bool GameFacade::IsPointerOverGameObject(const glm::vec2& screenPoint) const {
  return FacadeSeams::pointerOverUI ? FacadeSeams::pointerOverUI(screenPoint) : false;
}

void GameFacade::ChangeCamera(PlayerInfo* playerInfo) {
  if (!playerInfo) return;
  FacadeSeams::CameraHandOver h;
  h.rig = VirtualCamera;
  h.framing = ct;
  if (engine::Component* framing = ct.get(); framing && FacadeSeams::cameraDistance)
    h.cameraDistance = FacadeSeams::cameraDistance(*framing);
  h.cameraRoot = playerInfo->PlayerCameraRoot;
  if (FacadeSeams::setCamera) FacadeSeams::setCamera(*playerInfo, h);
}

void GameFacade::SetSale(const engine::Transform* miniObj) {
  engine::SceneObject* g = ground.get();
  if (!miniObj || !g) return;
  localPos = miniObj->position() - g->transform()->position();
  // A ground without an extent leaves the target at the map origin instead of dividing by zero.
  tmpX = groundx != 0.0f ? localPos.x / groundx : 0.0f;
  tmpY = groundz != 0.0f ? localPos.z / groundz : 0.0f;
}

void GameFacade::ShowTextUi(const glm::vec3& pos, const std::string& showT, float showTime) {
  (void)pos;
  (void)showT;
  engine::SceneObject* label = GetGameObject(ResoucePool::UItext);
  uitext = label;
  if (!label) return;
  if (engine::SceneObject* c = canvas.get()) label->transform()->SetParent(c->transform(), true);
  // The label's text and screen placement are set by the HUD once UI texts exist.
  SetGameObject(label, nullptr, showTime);
}

void GameFacade::RoleUIUPdate() {
  // The bars, level-up and the once-a-second save arrive with the menus component (uImanage);
  // without it the tick does nothing, saving included.
}

void GameFacade::ResetCrosshair() {}
void GameFacade::MoveCrosshair(const engine::Transform*) {}
void GameFacade::SetWeaponButton() {}
void GameFacade::RefreshButtle() {}

void GameFacade::SetCameraLookShop(const engine::Transform*) {
  if (engine::SceneObject* rig = VirtualCamera.get()) rig->SetActive(false);
}

void GameFacade::PlayUiSound(const std::string& soundName) {
  if (audioMng) audioMng->PlayUiSound(soundName);
}

glm::vec2 GameFacade::GetMiniMap(const engine::Transform*) { return glm::vec2(tmpX, tmpY); }

void GameFacade::GetMaxMap() {
  if (PlayerInfo* player = MainPlayer.get()) SetSale(player->transform());
}

}  // namespace game
