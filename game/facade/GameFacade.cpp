/*
 * Sets up the running scene and ties the hero, the HUD, the maps, the missions, the audio and the
 * pool together. Awake does the set-up in a numbered order; Update then tracks camera touches,
 * moves the small map and dispatches the updates. HUD and map work is handed to helpers such as
 * HudStatus, CrosshairView and MapView along with the scene objects held here. Those objects are
 * reached through references that may be empty, so a missing one usually means that a step is
 * skipped. The map methods share tmpX and tmpY: SetSale leaves fractions of the ground there, and
 * a later step turns them into a place on a map.
 */
#include "game/facade/GameFacade.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/AIController.h"
#include "game/combat/Weapon.h"
#include "game/core/WeaponCatalogue.h"
#include "game/missions/QuestList.h"
#include "game/platform/ADHelper.h"
#include "game/ui/CrosshairView.h"
#include "game/ui/FloatingText.h"
#include "game/ui/HudStatus.h"
#include "game/ui/MapView.h"
#include "game/ui/SkillButton.h"
#include "game/ui/UImanage.h"
#include "game/ui/WeaponButton.h"

namespace game {

GameFacade::GameFacade() = default;
GameFacade::~GameFacade() = default;

// Null when no facade exists or when the registered one is of another class, so the result has to
// be checked.
GameFacade* GameFacade::Instance() { return dynamic_cast<GameFacade*>(FacadeServices::Instance()); }

PlayerInfo* GameFacade::GetCurrentRoleGameObject() const { return MainPlayer.get(); }

// ---- set-up ----

void GameFacade::Awake() {
  // 1. Platform: the desktop plays with the mouse unless it runs as the phone would (--touch).
#if defined(__ANDROID__)
  IsWinOrAndroid = false;
#else
  IsWinOrAndroid = !engine::Input::touchMode();
#endif
  // 2. The host's hide-combat switch (off the phone: combat shows).
  hiddenAttack = ADHelper::IsShowGameAttack();
  // 3. The shared audio object and the sound service; its sources come at step 14.
  SetUpAudio();
  // 4. The crosshair's image and the follow-camera rig's framing body.
  if (engine::SceneObject* c = Crosshair.get()) CrosshairImg = c->GetComponent<engine::Image>();
  if (engine::SceneObject* rig = VirtualCamera.get()) ct = rig->GetComponent<CameraFraming>();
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
  SetUpPool();
  // 11.
  ResetCrosshair();
  // 12. The weapon button and the menus on the canvas; the button shows the hero's weapon once the
  // hero's set-up asks again.
  if (engine::SceneObject* c = canvas.get()) {
    uiButton = c->GetComponentInChildren<WeaponButton>(true);
    uImanage = c->GetComponent<UImanage>();
  }
  if (UImanage* m = uImanage.get()) {
    engine::Ref<GameFacade> me(this);
    // The menu keeps this callback, so it captures a Ref and tests it on each call instead of
    // relying on a raw this.
    m->showMaxMap = [me] {
      if (GameFacade* f = me.get()) f->GetMaxMap();
    };
  }
  if (WeaponButton* b = uiButton.get()) b->SetWeaponButton();
  // 13. The status tick.
  engine::Ref<GameFacade> self(this);
  // Waits one second before the first tick and then repeats once a second. The Ref is tested on
  // each tick for the same reason as in the menu's callback.
  InvokeRepeating("RoleUIUPdate", 1.0f, 1.0f, [self] {
    if (GameFacade* f = self.get()) f->RoleUIUPdate();
  });
  // 14. The shared sources, routed through the game's mixer (the menus reach the same mixer by
  // name for the volume sliders).
  StartAudio();
  // 15. Map extent from the ground's collider.
  groundx = groundz = 0.0f;
  // Without a ground or a collider both extents stay 0, and SetSale hands them on like that.
  if (engine::SceneObject* g = ground.get()) {
    if (auto* c = g->GetComponent<engine::Collider>()) {
      glm::vec3 size = c->bounds().size();
      // The maps are flat, so the height in y is left out.
      groundx = size.x;
      groundz = size.z;
    } else {
      engine::Log::Warning("GameFacade: the ground '" + g->name + "' has no collider bounds; the maps stay put");
    }
  }
  // 16. Mission givers and their points.
  SetUpTaskManagers();
}

void GameFacade::SetUpTaskManagers() {
  // tasksSetUp_ keeps its place between calls, so a later call handles only givers appended since:
  // with 3 done and 2 added, it sets up indexes 3 and 4. An empty entry is passed over and counts
  // as done, so it is not tried again.
  for (; tasksSetUp_ < taskManagers.size(); ++tasksSetUp_) {
    TaskManager* giver = taskManagers[tasksSetUp_].get();
    if (!giver) continue;
    giver->SetTask();
    for (const engine::Ref<engine::SceneObject>& point : giver->movePos) {
      engine::SceneObject* o = point.get();
      // actTask is a member, not a local: after the loop it holds the component of the last point
      // looked at, or null if that point had none.
      actTask = o ? o->GetComponent<ActTask>() : nullptr;
      if (actTask) allActTask.push_back(actTask.get());
    }
  }
}

bool GameFacade::CloseTask(const std::string& name) { return QuestList::CloseTask(*this, taskManagers, name); }

// ---- frame ----

void GameFacade::Update() {
  TrackCameraTouches();
  MiniMapFollow();
  // Runs last, so whatever it updates sees this frame's touches and map position.
  DispatchUpdates();
}

// A finger belongs to the camera only if it began outside the interface, and touches keeps its
// starting position until it ends or is canceled. One that began on a button and slides off is not
// picked up later, because only the Began phase adds an entry.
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
  // Driving, the map follows the vehicle.
  const engine::Transform* target = player->transform();
  if (CarControllerBase* car = player->Cc.get())
    if (engine::SceneObject* root = car->PlayerCameraRoot.get()) target = root->transform();
  // Has to come before GetMiniMap, which reads the fractions this call leaves in tmpX and tmpY.
  SetSale(target);
  touchVect2 = GetMiniMap(target);
  MapView::PlaceMini(miniMap.get(), miniplayerIcon.get(), touchVect2, *target);
}

// ---- pool ----

void GameFacade::ReadyRoleForPool(engine::Component& role) {
  // Clears the offset and rotation relative to the parent, not the place in the world.
  role.transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
  // Its next life starts with a stiff ragdoll.
  auto* info = dynamic_cast<PlayerInfo*>(&role);
  // A role that is no PlayerInfo, or has no puppet, gets only its transform reset.
  if (engine::RagdollController* puppet = info ? info->puppet.get() : nullptr) {
    puppet->pinWeight = 1.0f;
    puppet->muscleWeight = 1.0f;
  }
}

// The limit itself is outside: at exactly effectDistance the answer is false. It is also false
// without a hero or a transform.
bool GameFacade::EffectDistance(const engine::Transform* tr) const {
  PlayerInfo* player = MainPlayer.get();
  if (!player || !tr) return false;
  return glm::distance(tr->position(), player->transform()->position()) < effectDistance;
}

// True also covers having nothing to do, with no text or no hero; false means the text was
// unreadable and moveTuch is unchanged. "2.5" is accepted, while "2.5x", "2,5" and "inf" are
// refused.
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

void GameFacade::ChangeCamera(PlayerInfo* playerInfo) {
  if (!playerInfo) return;
  // If PlayerC is empty, the controller is looked up on the hero's own object.
  PlayerController* pc = playerInfo->PlayerC ? playerInfo->PlayerC.get()
                                             : playerInfo->gameObject()->GetComponent<PlayerController>();
  engine::SceneObject* rigObj = VirtualCamera.get();
  if (!pc || !rigObj) return;
  CameraFraming* framing = ct.get();
  engine::SceneObject* root = playerInfo->PlayerCameraRoot.get();
  // The framing is optional and its distance is then 0. Without a camera root the controller's own
  // transform is used.
  pc->SetCamera(rigObj->GetComponent<FollowCameraRig>(), framing, framing ? framing->CameraDistance : 0.0f,
                root ? root->transform() : pc->transform());
}

// Expresses a world position as fractions of the ground and leaves them in tmpX and tmpY; Fraction
// also receives localPos to fill. Without a transform or a ground the former values stay, whatever
// they last stood for.
void GameFacade::SetSale(const engine::Transform* miniObj) {
  engine::SceneObject* g = ground.get();
  if (!miniObj || !g) return;
  const glm::vec2 f = MapView::Fraction(g->transform()->position(), groundx, groundz, miniObj->position(), &localPos);
  tmpX = f.x;
  tmpY = f.y;
}

void GameFacade::ShowTextUi(const glm::vec3& pos, const std::string& showT, float showTime) {
  // uitext is replaced on each call, so it leads only to the text shown last.
  uitext = FloatingText::Show(*this, canvas.get(), pos, showT, showTime);
}

void GameFacade::RoleUIUPdate() { HudStatus::RoleUIUPdate(*this, uImanage.get()); }

void GameFacade::ResetCrosshair() {
  crosshairTarget.reset();
  CrosshairView::Reset(Crosshair.get(), CrosshairImg.get());
}

void GameFacade::MoveCrosshair(const engine::Transform* pos) {
  // A null pos clears the remembered target, as ResetCrosshair does, and still goes on to the
  // view.
  crosshairTarget = pos ? pos->gameObject() : nullptr;
  CrosshairView::Move(Crosshair.get(), CrosshairImg.get(), pos);
}

void GameFacade::SetWeaponButton() {
  if (WeaponButton* b = uiButton.get()) b->SetWeaponButton();
}

void GameFacade::RefreshButtle() {
  if (WeaponButton* b = uiButton.get()) b->RefreshButtle();
}

void GameFacade::ReleaseFlyButton() {
  if (SkillButton* b = flyButton.get()) {
    b->ShowHidden();
    b->Release();
  }
}

void GameFacade::SetCameraLookShop(const engine::Transform* setPos) {
  // The rig is switched off even when setPos is null; the main camera then stays where it is.
  // Nothing in this method switches the rig on again.
  if (engine::SceneObject* rig = VirtualCamera.get()) rig->SetActive(false);
  if (!setPos) return;
  if (engine::Camera* cam = engine::Camera::main())
    cam->transform()->SetPositionAndRotation(setPos->position(), setPos->rotation());
}

void GameFacade::ShowDeadPanle() {
  if (UImanage* m = uImanage.get()) m->ShowDeadPanle();
}

void GameFacade::TaskContinue2(const std::string& taskTitle, AnimatorStates::RoleType rType) {
  // A copy: a giver that completes its mission may change the list's neighbours.
  const std::vector<engine::Ref<TaskManager>> givers = taskManagers;
  for (const engine::Ref<TaskManager>& g : givers) {
    TaskManager* giver = g.get();
    // The title is read when the giver's turn comes, so a change made by an earlier giver in this
    // loop counts. Several givers may match, and each of them is told.
    if (giver && giver->TitleOf(giver->nowTaskIndex) == taskTitle) giver->TaskContinue2(rType);
  }
}

WeaponBase* GameFacade::AddWeapon(engine::SceneObject* obj, AnimatorStates::WeaponType type) {
  if (!obj) return nullptr;
  // The component is added before its type is set, so code that runs during the adding still sees
  // the default weaponType.
  auto* w = obj->AddComponent<Weapon>();
  w->weaponType = type;
  return w;
}

// Each call makes a new controller, and the caller owns it.
std::unique_ptr<AIControllerBase> GameFacade::NewAIController() { return std::make_unique<AIController>(); }

// Converts tmpX and tmpY in place from fractions to a position on the small map. A second call
// without SetSale in between would convert the result again. The transform passed in is not used;
// SetSale has already taken the position from it.
glm::vec2 GameFacade::GetMiniMap(const engine::Transform*) {
  const glm::vec2 onMap = MapView::OnMap(miniMap.get(), glm::vec2(tmpX, tmpY));
  tmpX = onMap.x;
  tmpY = onMap.y;
  return onMap;
}

// Takes the same steps for the large map, but from the hero's own transform even while driving,
// where MiniMapFollow uses the vehicle's. It overwrites tmpX and tmpY as well, which does no harm
// to the small map because MiniMapFollow calls SetSale afresh.
void GameFacade::GetMaxMap() {
  PlayerInfo* player = MainPlayer.get();
  if (!player) return;
  SetSale(player->transform());
  const glm::vec2 onMap = MapView::OnMap(maxMap.get(), glm::vec2(tmpX, tmpY));
  tmpX = onMap.x;
  tmpY = onMap.y;
  MapView::PlaceMax(maxMap.get(), maxPlayerIcon.get(), onMap, *player->transform());
}

}  // namespace game
