/*
 * Gives the main role health, cash or ammunition when it touches the pickup, then hides the pickup
 * or returns it to the pool. Init registers it with the facade for OnUpdate, which runs two
 * separate timers: rTime brings a hidden pickup back, and deleteTime, started by ResetTime,
 * returns an untaken one to the pool. The collider's enabled state also marks whether it can be
 * taken.
 */
#include "game/combat/Prop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/combat/CombatLog.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/core/UserData.h"

namespace game {

using PT = AnimatorStates::PropType;

void Prop::Start() { Init(); }

void Prop::Init() {
  facade = FacadeServices::Instance();
  if (FacadeServices* f = facade.get()) f->AddUpdate(this);
  if (!cl) cl = gameObject()->GetComponent<engine::Collider>();
}

void Prop::OnDestroy() {
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

void Prop::ResetTime() {
  deleteStart = true;
  deleteTime = 0.0f;
}

bool Prop::available() const {
  engine::Collider* c = cl.get();
  return gameObject()->activeInHierarchy() && (!c || c->enabled());
}

void Prop::OnTriggerEnter(engine::Collider* other) {
  if (other) Take(other->gameObject()->GetComponent<PlayerInfo>());
}

void Prop::Take(PlayerInfo* role) {
  // Roles other than the main one walk through without effect, and a pickup waiting to come back
  // cannot be taken twice.
  if (!role || !role->mainRole || !available()) return;
  enemy = role;
  FacadeServices* f = facade ? facade.get() : FacadeServices::Instance();
  const glm::vec3 at = transform()->position();
  const int kind = static_cast<int>(propType);
  if (propType == PT::加血包) {
    // Capped at maxHp: with hp 95, num 10 and maxHp 100 the role ends at 100, though the text
    // still says 10.
    role->hp = std::min(role->hp + static_cast<float>(num), role->maxHp);
    if (f) f->PlayUiSound(AudioManager::hp_Sound);
    ShowText(at, "生命+" + std::to_string(num), 3.0f);
  } else if (propType == PT::钱) {
    const float r = engine::Random::Global().Range(static_cast<float>(num), static_cast<float>(num) * 1.5f);
    // With num 3 the draw lies between 3 and 4.5, and half-even rounding takes 4.5 to 4, so the
    // cash is 3 or 4.
    money = engine::Mathf::RoundHalfEven(r);
    if (f) {
      f->userData.Moneys += money;
      f->PlayUiSound(AudioManager::buttle_Sound);
    }
    ShowText(at + glm::vec3(0.0f, 3.0f, 0.0f), "现金+" + std::to_string(money), 3.0f);
  } else if (kind >= 2 && kind < AnimatorStates::kPropTypeCount) {
    SetWeaponeButtle(propType);
    if (f) f->PlayUiSound(AudioManager::buttle_Sound);
    ShowText(at, std::string(AnimatorStates::Name(propType)) + "+" + std::to_string(num), 5.0f);
  }
  if (IsRefresh) {
    // The timer restarts from zero and the disabled collider makes available() false until
    // OnUpdate enables it again.
    rTime = 0.0f;
    rStart = true;
    if (engine::SceneObject* shown = propObject.get()) shown->SetActive(false);
    if (engine::Collider* c = cl.get()) c->SetEnabled(false);
  } else if (f) {
    f->SetGameObject(gameObject());
  }
}

int Prop::AmmoRaise(PT type, int n) {
  // The default amount of 3 becomes 13, 5, 2 or 1 depending on the kind. num must be above 2 for
  // each kind to add at least one cartridge.
  switch (type) {
    case PT::UZI微冲子弹:
    case PT::镭射子弹:
      return n + 10;
    case PT::PKM子弹:
      return n + 2;
    case PT::榴弹:
    case PT::磁轨炮子弹:
      return n - 1;
    case PT::RPG火箭弹:
    case PT::闪光枪子弹:
      return n - 2;
    default:
      return n;
  }
}

void Prop::SetWeaponeButtle(PT type) {
  FacadeServices* f = facade ? facade.get() : FacadeServices::Instance();
  PlayerInfo* p = f ? f->MainPlayer.get() : enemy.get();
  if (!p) return;
  // Ammunition kinds start at 2 and follow the order of the weapon types, so kind 2 feeds weapon
  // type 0. Both enums must keep this offset.
  const auto gun = static_cast<AnimatorStates::WeaponType>(static_cast<int>(type) - 2);
  for (const engine::Ref<WeaponBase>& ref : p->weapons) {
    WeaponBase* w = ref.get();
    if (!w || w->weaponType != gun) continue;
    w->maxButtle += AmmoRaise(type, num);
    break;
  }
  // Runs even when no carried gun matched, in which case the reserves are unchanged.
  p->SaveWeapon();
}

void Prop::OnUpdate() {
  // Both timers count physics steps, one a frame.
  const float step = engine::Time::fixedDeltaTime();
  if (rStart) {
    rTime += step;
    // With a step of 0.02 s, a refreshTime of 10 takes about 500 updates.
    if (rTime >= refreshTime) {
      rTime = 0.0f;
      rStart = false;
      if (engine::SceneObject* shown = propObject.get()) shown->SetActive(true);
      if (engine::Collider* c = cl.get()) c->SetEnabled(true);
    }
  }
  if (deleteStart) {
    deleteTime += step;
    if (deleteTime >= EixtTime) {
      FacadeServices* f = facade.get();
      if (f) {
        // Taken off the update list before it goes back, so it gets no more updates while it lies
        // in the pool.
        f->RemoveUpdate(this);
        f->SetGameObject(gameObject());
      }
      deleteTime = 0.0f;
      deleteStart = false;
    }
  }
}

void Prop::ShowText(const glm::vec3& at, const std::string& text, float seconds) {
  CombatLog::NoteText(text, at);
  engine::Log::Info("pickup: " + text);
  if (FacadeServices* f = facade ? facade.get() : FacadeServices::Instance()) f->ShowTextUi(at, text, seconds);
}

}  // namespace game
