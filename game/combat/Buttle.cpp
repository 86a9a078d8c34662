#include "game/combat/Buttle.h"

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/CombatLog.h"
#include "game/combat/Weapon.h"
#include "game/core/FacadeServices.h"

namespace game {

FacadeServices* Buttle::Facade() {
  if (!facade) facade = FacadeServices::Instance();
  return facade.get();
}

void Buttle::Awake() {
  if (!buttleRig) buttleRig = gameObject()->GetComponent<engine::Rigidbody>();
}

void Buttle::Start() {
  Awake();
  Facade();
}

void Buttle::Launch(PlayerInfo* by, const AnimatorStates::WeaponDetail& detail, float speed) {
  Awake();
  attacker = by;
  weaponDetail = detail;
  flightTime = 0.0f;
  inFlight_ = true;
  if (engine::Rigidbody* body = buttleRig.get()) {
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetVelocity(transform()->forward() * speed);
  }
}

void Buttle::Update() {
  if (!inFlight_) return;
  // Fired into the open sky: it must not fly on for ever, nor stay lent out by the pool.
  flightTime += engine::Time::deltaTime();
  if (flightTime >= lifeTime) Return();
}

void Buttle::FixedUpdate() {
  // A rocket covers several metres a step: look ahead along the path so it cannot pass through a
  // thin wall or a role between two steps.
  engine::Rigidbody* body = buttleRig.get();
  if (!inFlight_ || !body) return;
  const glm::vec3 v = body->velocity();
  const float step = glm::length(v) * engine::Time::fixedDeltaTime();
  if (step < 1e-4f) return;
  const uint32_t mask = engine::Physics::AllLayers & ~(1u << gameObject()->layer()) & ~engine::Physics::IgnoreRaycastLayer;
  for (const engine::RaycastHit& ahead : engine::Physics::RaycastAll(body->position(), v / glm::length(v), step, mask,
                                                                   engine::QueryTriggerInteraction::Ignore))
    if (!Own(ahead.collider.get())) {
      Strike(ahead.collider.get());
      return;
    }
}

void Buttle::OnCollisionEnter(const engine::Collision& col) {
  if (inFlight_ && !Own(col.collider)) Strike(col.collider);
}

bool Buttle::Own(const engine::Collider* c) const {
  // Launched from the hand: the shooter's own body and limbs are not what it strikes.
  PlayerInfo* by = attacker.get();
  if (!by || !c) return false;
  engine::SceneObject* root = by->rootTransform ? by->rootTransform.get() : by->gameObject();
  return c->transform()->IsChildOf(root->transform());
}

void Buttle::Strike(engine::Collider* other) {
  if (!inFlight_ || !other) return;
  inFlight_ = false;
  const glm::vec3 p = other->ClosestPointOnBounds(transform()->position());
  SearchEnemy(p);
  if (FacadeServices* f = Facade()) f->PowerEffect(transform(), weaponDetail.buttleEffect, p, engine::Mathf::Identity(), 2.0f);
  Return();
}

void Buttle::Return() {
  inFlight_ = false;
  flightTime = 0.0f;
  if (engine::Rigidbody* body = buttleRig.get()) body->SetVelocity(glm::vec3(0.0f));
  if (FacadeServices* f = Facade()) f->SetGameObject(gameObject());
}

void Buttle::SearchEnemy(const glm::vec3& pos) {
  PlayerInfo* by = attacker.get();
  const float w = weaponDetail.weaponVelocity;
  CombatLog::NoteBlast(weaponDetail.weaponName, pos);
  // The roles are thrown from below the impact; the bodies' push lowers its centre by hight itself.
  const glm::vec3 roleCentre = pos - glm::vec3(0.0f, hight, 0.0f);
  cel = engine::Physics::OverlapSphere(pos, weaponDetail.damageRange, AnimatorStates::GetObjLayer(by));
  for (engine::Collider* c : cel) {
    engine::Rigidbody* body = c->attachedRigidbody();
    if (!body || body == buttleRig.get()) continue;
    engine::SceneObject* o = c->gameObject();
    player = o->GetComponent<PlayerInfo>();
    carController = Weapon::VehicleOf(o);
    CarControllerBase* vehicle = carController.get();
    // The attacker's own car shields nothing behind it in the list.
    if (vehicle && by && vehicle->playerInfo.get() == by) continue;
    if (PlayerInfo* role = player.get()) {
      if (w > 5000.0f) role->Hit(w, roleCentre);
      CombatLog::HitRole(role, by, weaponDetail.attack, weaponDetail.weaponName);
      role->SetSound(weaponDetail.hitSound);
    } else if (!vehicle || vehicle->carDaed) {
      body->AddExplosionForce(w * 10.0f, pos, weaponDetail.damageRange, hight, engine::ForceMode::Force);
    } else {
      body->AddExplosionForce(w * 10.0f, pos, weaponDetail.damageRange, hight, engine::ForceMode::Force);
      CombatLog::HitCar(vehicle, by, weaponDetail.attack, weaponDetail.weaponName);
      vehicle->HitCarSound();
    }
  }
}

}  // namespace game
