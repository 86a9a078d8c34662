/*
 * Turns presses on the touch buttons into calls on the hero or on a vehicle. Start registers the
 * button with FacadeServices for OnUpdate; Press then acts once or sets a held flag, OnUpdate
 * turns held flags into lift that grows or fades, and Release clears them. Vehicle buttons reach
 * the vehicle through the partner's upCar, which the get-in button fills when pressed near a
 * vehicle. That button also looks for vehicles about once a second and checks each frame that the
 * hero is still seated.
 */
#include "game/ui/SkillButton.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/platform/ADHelper.h"

namespace game {

namespace {

using WT = AnimatorStates::WeaponType;

// Hero and aircraft climb: above these heights the lift decays instead of growing.
constexpr float kHeroCeiling = 120.0f;
constexpr float kAircraftCeiling = 100.0f;
constexpr float kMaxLift = 3.0f;
// The aircraft's climb force fades to this floor instead of to zero.
constexpr float kAircraftHover = 0.05f;
// A factor on searchCarDistance: with the default 7, the first sizing query has a radius of 42.
constexpr float kScratchSizing = 6.0f;

// Force grows by 1 a second, so a full climb from 0 to 3 takes three seconds of holding.
float Grow(float v, float dt) { return std::min(kMaxLift, v + dt); }
// Fades twice as fast as it grows: from 3 down to 0 takes 1.5 seconds.
float Shrink(float v, float dt, float floor) { return std::max(floor, v - 2.0f * dt); }

}  // namespace

void SkillButton::Start() {
  FacadeServices* f = FacadeServices::Instance();
  if (f) {
    f->AddUpdate(this);
    hero = f->MainPlayer.get();
  }
  // A button with a cool-down starts in it, so its first press counts only after coolTime has run;
  // the others are ready at once.
  if (coolButton && coolTime > 0.0f) {
    coolt = 0.0f;
    SetFill(0.0f);
    buttonOff = false;
  } else {
    buttonOff = true;
  }
  // The icon stays hidden until a search finds a vehicle.
  if (skillType == SkillList::UpCar)
    if (engine::SceneObject* ico = skillICO.get()) ico->SetActive(false);
  if (f && f->hiddenAttack &&
      (skillType == SkillList::Ability || skillType == SkillList::Attack || skillType == SkillList::planeFire ||
       skillType == SkillList::planeFire2))
    gameObject()->SetActive(false);
}

void SkillButton::OnDisable() {
  // Only for a held button: Release on an idle one would still act, for instance clear the
  // throttle on the partner's vehicle.
  if (pressed_) Release();
}

PlayerInfo* SkillButton::GetHero() {
  // Tried again on each call while hero is empty, which covers a role that did not exist yet at
  // Start.
  if (!hero)
    if (FacadeServices* f = FacadeServices::Instance()) hero = f->MainPlayer.get();
  return hero.get();
}

void SkillButton::SetScale(float s) { transform()->SetLocalScale(glm::vec3(s)); }

void SkillButton::SetFill(float v) {
  if (engine::Image* img = coolButton.get()) img->fillAmount = v;
}

// ---- press and release ----

void SkillButton::OnPointerDown(engine::PointerEventData&) { Press(); }
void SkillButton::OnPointerUp(engine::PointerEventData&) { Release(); }

void SkillButton::Press() {
  // Set before the cool-down check, so pressed() reports the finger even when the press itself is
  // ignored.
  pressed_ = true;
  if (!buttonOff) return;
  if (coolButton && coolTime > 0.0f) {
    // The cool-down starts with the press, whether or not the action below finds a hero or vehicle
    // to act on.
    buttonOff = false;
    SetFill(0.0f);
  }
  PlayerInfo* h = GetHero();
  SetScale(0.8f);
  SkillButton* p = Partner();
  CarControllerBase* driven = p ? p->upCar.get() : nullptr;
  // The callbacks below may run later, when this button is gone; each one checks this reference
  // before touching the button.
  engine::Ref<SkillButton> self(this);
  switch (skillType) {
    case SkillList::Jump:
      if (h) h->OnJump();
      break;
    case SkillList::Sprint:
      if (h) h->OnSprint();
      break;
    case SkillList::Ability:
      if (h) h->OnAbility();
      break;
    case SkillList::UpCar:
      // Needs a vehicle from the last successful search and a hero who is not in one already.
      // upCar is set at once but seated_ only in the callback; otherwise WatchSeat would take a
      // hero still getting in for one who has left.
      if (CarControllerBase* car = nowCar.get(); car && h && !h->Cc) {
        upCar = car;
        seated_ = false;
        car->UpCar(h, [self] {
          if (SkillButton* b = self.get()) {
            b->seated_ = true;
            b->ShowHidden();
          }
        });
      }
      break;
    case SkillList::DownCar:
      OnDownCar();
      break;
    case SkillList::fly:
      // Flight begins only when the video's callback runs, so the hero is looked up again there
      // instead of using h from the press.
      ADHelper::ShowVideo([self] {
        SkillButton* b = self.get();
        if (PlayerInfo* who = b ? b->GetHero() : nullptr)
          who->OnFly([self] {
            if (SkillButton* bb = self.get()) bb->ShowHidden();
          });
      });
      break;
    case SkillList::upFly:
      UpF = true;
      DownF = false;
      break;
    case SkillList::DownFly:
      UpF = false;
      DownF = true;
      break;
    case SkillList::Attack:
      if (h) h->OnReadyAttack();
      break;
    // Throttle and brake press and release on the same vehicle, the one the hero drives: a
    // release on another one would leave this one's throttle or brake stuck on.
    case SkillList::Gas:
      if (driven) {
        driven->gas = true;
        driven->brake = false;
      }
      break;
    case SkillList::Brake:
      if (driven) {
        driven->stopCar = true;
        driven->brake = true;
        driven->gas = false;
      }
      break;
    case SkillList::plane:
      break;
    case SkillList::planeUp:
      if (p) {
        // The climb and descent buttons share this one pair of flags on the partner, so pressing
        // one cancels the other.
        p->UpP = true;
        p->DownP = false;
      }
      break;
    case SkillList::planeDown:
      if (p) {
        p->UpP = false;
        p->DownP = true;
      }
      break;
    // The guns of the aircraft flown, started and stopped on that one for the same reason.
    case SkillList::planeFire:
      if (driven) driven->OnReadyAttack(WT::飞机机枪, true);
      break;
    case SkillList::planeFire2:
      if (driven) driven->OnReadyAttack(WT::飞机火箭弹, false);
      break;
    case SkillList::flying:
      if (h)
        h->OnFly([self] {
          if (SkillButton* b = self.get()) b->ShowHidden();
        });
      break;
  }
}

// Also runs without an accepted press: ShowHidden calls it on the partner, and a press during the
// cool-down is released as well. So each case must only clear flags or stop an action, never start
// one.
void SkillButton::Release() {
  pressed_ = false;
  SetScale(1.0f);
  SkillButton* p = Partner();
  CarControllerBase* driven = p ? p->upCar.get() : nullptr;
  switch (skillType) {
    case SkillList::upFly:
    case SkillList::DownFly:
      UpF = false;
      DownF = false;
      break;
    case SkillList::Attack:
      if (PlayerInfo* h = GetHero()) h->StopAttack();
      break;
    case SkillList::Gas:
      if (driven) driven->gas = false;
      break;
    case SkillList::Brake:
      if (driven) {
        driven->stopCar = false;
        driven->brake = false;
        driven->gas = false;
      }
      break;
    case SkillList::planeUp:
    case SkillList::planeDown:
      if (p) {
        p->UpP = false;
        p->DownP = false;
      }
      break;
    case SkillList::planeFire:
    case SkillList::planeFire2:
      if (driven) driven->OnStopAttack();
      break;
    default:
      break;
  }
}

// ---- every frame ----

void SkillButton::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  if (skillType == SkillList::UpCar) {
    frequencyTime += dt;
    if (frequencyTime > 1.0f) {
      frequencyTime = 0.0f;
      const bool found = SearchCar();
      if (engine::SceneObject* ico = skillICO.get()) ico->SetActive(found);
    }
    // Checked each frame, outside the one-second search, so the on-foot buttons return without
    // that delay.
    WatchSeat();
  }
  if (coolButton && coolTime > 0.0f && !buttonOff) {
    coolt += dt;
    if (coolt > coolTime) {
      SetFill(1.0f);
      buttonOff = true;
      coolt = 0.0f;
    } else if (coolt != 0.0f) {
      // The fill moves in steps of a hundredth: 1 second into a 3 second cool-down gives 33.3,
      // rounded to 33, so 0.33.
      coolValue = static_cast<float>(engine::Mathf::RoundHalfEven(coolt / coolTime * 100.0f)) / 100.0f;
      SetFill(coolValue);
    }
  }
  PlayerInfo* h = hero.get();
  SkillButton* p = Partner();
  CarControllerBase* driven = p ? p->upCar.get() : nullptr;
  switch (skillType) {
    case SkillList::upFly:
      // Above the ceiling the force fades even while the button is held, and grows again once the
      // hero has sunk below it.
      if (h)
        h->upForce = UpF && h->transform()->position().y < kHeroCeiling ? Grow(h->upForce, dt) : Shrink(h->upForce, dt, 0.0f);
      break;
    case SkillList::DownFly:
      if (h) h->downForce = DownF ? Grow(h->downForce, dt) : Shrink(h->downForce, dt, 0.0f);
      break;
    case SkillList::planeUp:
      if (driven) {
        // Height is taken at the camera root when the vehicle has one, else at the vehicle itself.
        // p needs no check here, since driven was read through it.
        const engine::SceneObject* root = driven->PlayerCameraRoot ? driven->PlayerCameraRoot.get() : driven->gameObject();
        driven->upForce = p->UpP && root->transform()->position().y < kAircraftCeiling
                              ? Grow(driven->upForce, dt)
                              : Shrink(driven->upForce, dt, kAircraftHover);
      }
      break;
    case SkillList::planeDown:
      if (driven) driven->downForce = p->DownP ? Grow(driven->downForce, dt) : Shrink(driven->downForce, dt, 0.0f);
      break;
    default:
      break;
  }
}

void SkillButton::WatchSeat() {
  if (!seated_) return;
  PlayerInfo* h = hero.get();
  CarControllerBase* car = upCar.get();
  // The seat counts as left when the hero or the vehicle is gone, or when the hero's Cc is empty
  // or another vehicle.
  if (h && car && h->Cc.get() == car) return;
  // Cleared first so the groups are swapped back once, not every frame. Both driving groups are
  // hidden because which one was shown is not recorded.
  seated_ = false;
  if (engine::SceneObject* g = Show1Uis.get()) g->SetActive(false);
  if (engine::SceneObject* g = Show2Uis.get()) g->SetActive(false);
  if (engine::SceneObject* g = hiddenUis.get()) g->SetActive(true);
}

// ---- vehicles ----

bool SkillButton::SearchCar() {
  PlayerInfo* h = GetHero();
  if (!h) return false;
  const glm::vec3 at = h->transform()->position();
  // The physics queries keep their working lists; one query over a much wider sphere sizes them
  // at the first search, so the searches along a walk through the city never grow them mid-game.
  if (!scratchSized_) {
    scratchSized_ = true;
    engine::Physics::OverlapSphereNonAlloc(at, kScratchSizing * searchCarDistance, cel, 0u);
    cel.reserve(16);
    carPosDic.reserve(16);
    carDicList.reserve(16);
  }
  // Vehicles only: on every layer the hero's own colliders and the street around it would be
  // listed every second, all in vain. The lists are kept between searches, so a walk through the
  // city allocates only when it meets more vehicles at once than ever before.
  if (engine::Physics::OverlapSphereNonAlloc(at, searchCarDistance, cel,
                                             engine::Layers::Mask(AnimatorStates::car_layer)) == 0)
    return false;
  carPosDic.clear();
  carDicList.clear();
  for (engine::Collider* c : cel) {
    engine::SceneObject* o = c->gameObject();
    // A vehicle's colliders may sit on parts below the object that carries it.
    CarControllerBase* car = o->GetComponent<CarControllerBase>();
    if (!car) car = o->GetComponentInParent<CarControllerBase>();
    if (!car) continue;
    // Ends as the last vehicle listed, not the nearest; the search's result is nowCar.
    cc = car;
    enemyDic = glm::distance(car->transform()->position(), at);
    // Colliders of one vehicle all give the same distance, as it is measured to the vehicle's own
    // position, so an exact comparison finds repeats. Of two vehicles at exactly equal distance
    // only the first is kept.
    const bool known = std::any_of(carPosDic.begin(), carPosDic.end(), [&](const auto& e) { return e.first == enemyDic; });
    if (known) continue;
    carPosDic.emplace_back(enemyDic, car);
    carDicList.push_back(enemyDic);
  }
  if (carDicList.empty()) return false;
  std::sort(carDicList.begin(), carDicList.end());
  // Distances are unique in the list, so one entry matches: with 6.2 and 3.5 stored, the vehicle
  // at 3.5 becomes nowCar.
  for (const auto& e : carPosDic)
    if (e.first == carDicList.front()) nowCar = e.second;
  return true;
}

void SkillButton::OnDownCar() {
  SkillButton* p = Partner();
  CarControllerBase* car = p ? p->upCar.get() : nullptr;
  if (!car || !car->upCar) return;
  car->DownCar(AnimatorStates::DownCarState::Normal);
  // Other vehicle types are left to WatchSeat, which restores the on-foot group once the hero is
  // out. ShowHidden picks its group by this button's own upCar, not the partner's.
  if (car->CarType == 2) ShowHidden();
}

void SkillButton::ShowHidden() {
  if (SkillButton* p = Partner()) p->Release();
  const CarControllerBase* car = upCar.get();
  // An empty upCar, as when the hero takes off without a vehicle, falls back to Show1Uis.
  engine::SceneObject* show = car && car->CarType == 2 ? Show2Uis.get() : Show1Uis.get();
  if (show) show->SetActive(true);
  if (engine::SceneObject* h = hiddenUis.get()) h->SetActive(false);
}

}  // namespace game
