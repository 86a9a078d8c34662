/*
 * Runs one weapon of a role: its magazine and reserve, its sounds and its attacks. Init comes
 * first, since it sets the owner and the table row that the other methods read. EnterAttack asks
 * TestButtle whether it can attack, spends a cartridge if the weapon is ranged, aims ray, and
 * picks a single shot, a cone, a projectile or the beam by moreDamage. The beam deals its damage
 * later, in OnUpdate, along the ray stored by the last shot, until ShowBeam(false) clears
 * lightAttack. Hits made here go through CombatLog, and pushes on loose bodies and cars through
 * Push.
 */
#include "game/combat/Weapon.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CarCollider.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/AIController.h"
#include "game/combat/Beam.h"
#include "game/combat/Buttle.h"
#include "game/combat/CombatLog.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;
// The beam's visible part: the pooled beam object itself stays active, so the pool keeps it lent
// to this weapon until the weapon gives it back.
constexpr const char* kBeamVisual = "BeamVisual";

// Without a child of that name, the beam object itself is returned and switched on and off
// instead.
engine::SceneObject* BeamVisual(engine::SceneObject* beamObj) {
  if (!beamObj) return nullptr;
  engine::Transform* v = beamObj->transform()->Find(kBeamVisual);
  return v ? v->gameObject() : beamObj;
}

}  // namespace

Weapon::Weapon() = default;
Weapon::~Weapon() = default;

// Fetched on first use, so it also works when Init found no facade.
FacadeServices* Weapon::Facade() {
  if (!facade) facade = FacadeServices::Instance();
  return facade.get();
}

// The angle in degrees between d and forward, which must be of unit length. A d of nearly zero
// length gives a dot product of 0 and so 90 degrees, outside both cones used here.
float Weapon::ConeAngle(const glm::vec3& d, const glm::vec3& forward) {
  const float len = glm::length(d);
  const glm::vec3 u = len > 1e-5f ? d / len : glm::vec3(0.0f);
  const float angle = std::acos(glm::dot(u, forward)) * kRadToDeg;
  return std::isnan(angle) ? kRadToDeg : angle;
}

// The vehicle an object belongs to, or null. relay is filled only when the object carries a
// CarCollider, which lets callers tell a hit on such a part from a hit on an object that holds the
// controller itself.
CarControllerBase* Weapon::VehicleOf(engine::SceneObject* o, CarCollider** relay) {
  if (relay) *relay = nullptr;
  if (!o) return nullptr;
  if (CarCollider* r = o->GetComponent<CarCollider>()) {
    if (relay) *relay = r;
    // Looked up once and kept in the relay; the search includes inactive children.
    if (!r->cc) r->cc = o->GetComponentInChildren<CarControllerBase>(true);
    return r->cc.get();
  }
  return o->GetComponent<CarControllerBase>();
}

// ---- set-up ----

void Weapon::Init(PlayerInfo* p) {
  FacadeServices* f = FacadeServices::Instance();
  facade = f;
  player = p;
  auto found = AnimatorStates::weaponSearch.find(weaponType);
  // Without a facade the row comes from the static table, and a type missing there gets a default
  // row.
  weaponDetail = f ? f->GetWeaponDetail(weaponType)
                   : (found != AnimatorStates::weaponSearch.end() ? found->second : AnimatorStates::WeaponDetail{});
  attackType = weaponDetail.attackType;
  weaponRechargeType = weaponDetail.weaponRechargeType;
  weaponName = weaponDetail.weaponName;
  skillDraw = weaponDetail.skillDraw;
  maxMagazineClip = weaponDetail.maxMagazineClip;
  attack = weaponDetail.attack;
  attackDistance = weaponDetail.attackDistance;
  attackSpeed = weaponDetail.attackSpeed;
  moreDamage = static_cast<int>(weaponDetail.moreDamage);
  damageRange = weaponDetail.damageRange;
  nearAttack = weaponDetail.nearAttack;
  // Only the main role's reserve comes from the row; other roles, and a weapon with no owner,
  // start with 9999.
  maxButtle = p && p->mainRole ? weaponDetail.maxButtle : 9999;
  nowButtle = weaponDetail.initButtle;

  engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
  // These settings apply only to a source created here; one already on the object keeps its own,
  // apart from loop, which is set on each Init.
  if (!source) {
    source = gameObject()->AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = AudioManager::FirstGroup("sound");
    source->playOnAwake = false;
    source->pitch = sound_Pitch;
    source->spatialBlend = 1.0f;
    source->dopplerLevel = 1.0f;
    source->rolloffMode = engine::AudioRolloffMode::Linear;
    source->spread = 360.0f;
    source->minDistance = 1.0f;
    source->maxDistance = 60.0f;
  }
  audioSource = source;

  const bool beamMode = weaponDetail.moreDamage == AnimatorStates::MoreDamageType::激光射线模式;
  // The beam's sound has to last as long as the beam, while the other modes play theirs once per
  // attack.
  source->loop = beamMode;
  // Every set-up of the role comes here again (each spawn from the pool): the beam object this
  // weapon already holds stays its own.
  if (beamMode && !skillObj && f) {
    if (engine::SceneObject* o = f->GetGameObject(weaponDetail.powerEffect)) {
      skillObj = o;
      beam = o->GetComponentInChildren<Beam>(true);
    }
  }
  ShowBeam(false);
}

void Weapon::OnDestroy() {
  // The beam object goes back to the pool with its gun.
  if (FacadeServices* f = facade.get())
    if (engine::SceneObject* o = skillObj.get()) {
      // Hidden before it is handed back, so the next weapon to borrow it does not start with a
      // visible beam.
      ShowBeam(false);
      f->SetGameObject(o);
    }
  // OffAttack(true) may have left this weapon on the update list, and it must not stay there once
  // destroyed.
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

// ---- magazine ----

bool Weapon::TestButtle() {
  // Returns true when the weapon can NOT attack. It also sets the animator flags and starts or
  // stops the attack through OffAttack, so calling it is not a mere query. Melee weapons pass with
  // any magazine.
  engine::Animator* anim = player ? player->Anim.get() : nullptr;
  bool canFire = false;
  if (nowButtle > 0 || nearAttack) {
    canFire = true;
    if (anim) {
      anim->SetBool(AnimatorStates::notBulletAndNull, false);
      anim->SetBool(AnimatorStates::NotBullet, false);
    }
  } else if (maxButtle <= 0) {
    // Magazine and reserve are both empty: both flags are set, and no reload sound plays.
    if (anim) {
      anim->SetBool(AnimatorStates::NotBullet, true);
      anim->SetBool(AnimatorStates::notBulletAndNull, true);
    }
  } else {
    // The magazine is empty but the reserve is not, for example 0 and 30: NotBullet alone is set,
    // which tells this case from having nothing left.
    if (anim) {
      anim->SetBool(AnimatorStates::notBulletAndNull, false);
      anim->SetBool(AnimatorStates::NotBullet, true);
    }
    PlayOwn(weaponDetail.RangedWeaponSound);
  }
  OffAttack(canFire);
  return !canFire;
}

void Weapon::OnRangedWeapon() {
  engine::Animator* anim = player ? player->Anim.get() : nullptr;
  // Fills the magazine from the reserve. With a magazine of 30, a reserve of 70 becomes 40 with 30
  // loaded, and a reserve of 20 becomes 0 with 20 loaded. nowButtle is overwritten, not added to,
  // so this expects an empty magazine.
  const int m = maxMagazineClip;
  if (maxButtle >= m) {
    maxButtle -= m;
    nowButtle = m;
  } else if (maxButtle > 0) {
    nowButtle = maxButtle;
    maxButtle = 0;
  } else {
    maxButtle = 0;
    nowButtle = 0;
    // Nothing to load: NotBullet stays as it was, and notBulletAndNull reports the empty reserve.
    if (anim) anim->SetBool(AnimatorStates::notBulletAndNull, true);
    return;
  }
  if (anim) {
    anim->SetBool(AnimatorStates::NotBullet, false);
    anim->SetBool(AnimatorStates::notBulletAndNull, false);
  }
}

// In spite of the name, true starts the attack: the weapon joins the update list, which the beam's
// ticks need, and the beam shows. False undoes both.
void Weapon::OffAttack(bool off) {
  FacadeServices* f = Facade();
  if (off) {
    if (f) f->AddUpdate(this);
    ShowBeam(true);
    return;
  }
  if (f) f->RemoveUpdate(this);
  ShowBeam(false);
  // The crosshair belongs to the player's own screen, so other roles leave it alone.
  if (PlayerInfo* p = player.get(); p && p->mainRole && f) f->ResetCrosshair();
}

void Weapon::ShowBeam(bool on) {
  if (engine::SceneObject* v = BeamVisual(skillObj.get())) v->SetActive(on);
  // Hiding the beam also ends its damage. Showing it does not start the damage; EnterAttack does
  // that once the beam has its start point.
  if (!on) lightAttack = false;
}

// ---- one attack ----

PlayerInfo* Weapon::TargetOf() const {
  PlayerInfo* p = player.get();
  // The cast gives null for a role without an AIController, and the caller then shoots straight
  // ahead.
  auto* gunner = p ? dynamic_cast<AIController*>(p->AIWeapon.get()) : nullptr;
  return gunner ? gunner->targetPos.get() : nullptr;
}

glm::vec3 Weapon::EffectPosition() const {
  PlayerInfo* p = player.get();
  // Falls back step by step: the role's effect point, the role's own position, and with no owner
  // the weapon's position.
  if (!p) return transform()->position();
  if (engine::SceneObject* e = p->effectPos.get()) return e->transform()->position();
  return p->transform()->position();
}

glm::vec3 Weapon::Forward() const {
  PlayerInfo* p = player.get();
  return p ? p->transform()->forward() : transform()->forward();
}

float Weapon::SkilledDamage() const {
  PlayerInfo* p = player.get();
  const FacadeServices* f = facade.get();
  if (!p || !p->mainRole || !f) return weaponDetail.attack;
  // If addSp were 0.1, a damage_Sp of 3 would raise an attack of 20 to 26. AngleAttack and
  // OneEnemy use this; the single shot, the beam and the projectile use the row's plain attack.
  return weaponDetail.attack * (1.0f + AnimatorStates::addSp * static_cast<float>(f->userData.damage_Sp));
}

void Weapon::EnterAttack() {
  PlayerInfo* p = player.get();
  // The owner is tested first because TestButtle changes state. When it refuses, it has already
  // stopped the attack.
  if (!p || TestButtle()) return;
  if (nearAttack) {
    // Stepped before use and kept within 0 to 3: 2 goes to 3, and 3 wraps to 0.
    nearAttackIndex = nearAttackIndex + 1 >= 4 ? 0 : nearAttackIndex + 1;
    if (engine::Animator* anim = p->Anim.get()) anim->SetInteger(AnimatorStates::near_Index, nearAttackIndex);
    if (weaponDetail.moreDamage == AnimatorStates::MoreDamageType::单一模式) {
      OneEnemy();
      return;
    }
    // The full width of the swing; AngleAttack compares against half of it, 22.5 degrees to each
    // side.
    viewAngle = 45.0f;
    PlayOwn(weaponDetail.weaponSound);
    AngleAttack();
    return;
  }

  // Cannot go below zero: melee weapons have returned above, and TestButtle let the others through
  // only with a cartridge loaded.
  --nowButtle;
  p->SaveWeapon();

  // Aimed at the target's chest when the gunner has one, else straight ahead. The direction is
  // kept of unit length: the knock-backs step back from the victim along it.
  PlayerInfo* target = TargetOf();
  engine::SceneObject* muzzle = effect.get();
  glm::vec3 dir = Forward();
  // With a target the ray starts at the muzzle, so the line to the chest matches what is seen;
  // otherwise it starts at the role's effect point.
  if (target) {
    ray.origin = muzzle ? muzzle->transform()->position() : EffectPosition();
    engine::SceneObject* aim = target->PlayerCameraRoot.get();
    const glm::vec3 at = aim ? aim->transform()->position() : target->transform()->position();
    dir = at - ray.origin;
  } else {
    ray.origin = EffectPosition();
  }
  // Normalizing a zero vector would give NaN, so a target exactly at the origin falls back to the
  // facing direction.
  ray.direction = glm::length(dir) > 1e-5f ? glm::normalize(dir) : Forward();

  switch (weaponDetail.moreDamage) {
    case AnimatorStates::MoreDamageType::单一模式:
      SetSound();
      ShotA();
      break;
    case AnimatorStates::MoreDamageType::散弹枪模式:
      viewAngle = 20.0f;
      SetSound();
      AngleAttack();
      break;
    case AnimatorStates::MoreDamageType::炮弹爆破模式:
      SetSound();
      Launch();
      break;
    case AnimatorStates::MoreDamageType::激光射线模式:
      PlayOwn(weaponDetail.weaponSound);
      // Without a beam component, lightAttack is not set here. The muzzle goes in before the flag,
      // and ray, set above, is what OnUpdate will follow.
      if (Beam* b = skillObj ? skillObj->GetComponentInChildren<Beam>(true) : nullptr) {
        beam = b;
        b->start = muzzle;
        lightAttack = true;
      }
      break;
    default:
      break;
  }
}

void Weapon::SetSound() {
  PlayOwn(weaponDetail.weaponSound);
  // The muzzle effect is turned along ray.direction, so ray must be set before this is called.
  FacadeServices* f = Facade();
  PlayerInfo* p = player.get();
  if (!f || !p) return;
  engine::SceneObject* muzzle = effect.get();
  const glm::vec3 at = muzzle ? muzzle->transform()->position() : ray.origin;
  f->PowerEffect(p->transform(), weaponDetail.powerEffect, at, engine::Mathf::LookRotation(ray.direction), 2.0f);
}

void Weapon::PlayOwn(const std::string& sound) {
  if (AudioManager* audio = FacadeServices::audioMng.get()) audio->PlaySelfSound(audioSource.get(), sound);
}

void Weapon::Launch() {
  FacadeServices* f = Facade();
  if (!f) return;
  engine::SceneObject* o = f->GetGameObject(weaponDetail.buttleObj);
  if (!o) return;
  engine::SceneObject* muzzle = effect.get();
  const glm::vec3 at = muzzle ? muzzle->transform()->position() : ray.origin;
  // Placed and turned before Buttle::Launch, which takes the flight direction from the object's
  // forward axis.
  o->transform()->SetPositionAndRotation(at, engine::Mathf::LookRotation(ray.direction));
  buttleObj = o;
  buttle = o->GetComponent<Buttle>();
  // The speed is twice the attack distance: a distance of 40 gives 80 units a second.
  if (Buttle* b = buttle.get()) b->Launch(player.get(), weaponDetail, weaponDetail.attackDistance * 2.0f);
}

void Weapon::Push(engine::Rigidbody* body, const glm::vec3& at, float radius) {
  // The force is the row's weaponVelocity scaled by velocityDistance. Callers pass a distance
  // measured from the attacker as the radius, so it grows with the range of the hit.
  if (body) body->AddExplosionForce(weaponDetail.weaponVelocity * velocityDistance, at, radius, hight, engine::ForceMode::Force);
}

// Algorithm A: one aimed shot of unlimited reach.
void Weapon::ShotA() {
  // The caller has checked that the owner exists. Whatever the ray meets first takes the shot, so
  // a wall or a role of the same layer stops it.
  PlayerInfo* p = player.get();
  hit = engine::RaycastHit{};
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Mathf::Infinity, AnimatorStates::GetObjLayer(p)))
    return;
  engine::Collider* c = hit.collider.get();
  engine::Rigidbody* body = hit.rigidbody.get();
  if (!c || !body) return;
  engine::SceneObject* o = c->gameObject();
  if (o->layer() == p->gameObject()->layer()) {
    engine::Log::Debug(o->name + "和" + p->gameObject()->name);
    return;
  }
  enemy = o->GetComponent<PlayerInfo>();
  CarCollider* relay = nullptr;
  CarControllerBase* vehicle = VehicleOf(o, &relay);
  carController = relay;
  // The shooter's own car absorbs the shot without harm or push.
  if (relay && vehicle && vehicle->playerInfo.get() == p) return;
  if (PlayerInfo* victim = enemy.get(); AnimatorStates::CanAttack(victim)) {
    CombatLog::HitRole(victim, p, weaponDetail.attack, weaponName);
    victim->SetSound(weaponDetail.hitSound);
    if (weaponDetail.weaponVelocity > 5000.0f) {
      engine::SceneObject* root = victim->PlayerCameraRoot.get();
      const glm::vec3 at = root ? root->transform()->position() : victim->transform()->position();
      // The blow is placed one unit back from the chest along the shot: for a chest at z 10 and a
      // shot along +z, at z 9, which is on the shooter's side.
      victim->Hit(weaponDetail.weaponVelocity, at - ray.direction);
    }
    return;
  }
  // A body that is down is the ragdoll's: more shots must not send its capsule flying.
  if (enemy) return;
  const glm::vec3 e = EffectPosition();
  Push(body, hit.point, glm::distance(e, c->ClosestPointOnBounds(e)));
  // Loose bodies and wrecks are only pushed; a car that still runs takes damage as well.
  if (relay && vehicle && !vehicle->carDaed) {
    CombatLog::HitCar(vehicle, p, weaponDetail.attack, weaponName);
    vehicle->HitCarSound();
  }
}

// Algorithm B: the cone of a shotgun (20°) or a swing (45°).
void Weapon::AngleAttack() {
  PlayerInfo* p = player.get();
  if (!p) return;
  FacadeServices* f = Facade();
  const glm::vec3 e = EffectPosition();
  const glm::vec3 fwd = Forward();
  WeaponBase* now = p->NowWeapon.get();
  // The reach is that of the weapon the role holds now, which may be a different one from this.
  const float r = now ? now->weaponDetail.attackDistance : weaponDetail.attackDistance;
  const float damage = SkilledDamage();
  const float w = weaponDetail.weaponVelocity;
  const int ownLayer = p->gameObject()->layer();
  engine::SceneObject* muzzle = effect.get();
  // The sphere is centred on the role, while angle and distance are measured from the effect
  // point, so both are tested again for each collider.
  cel = engine::Physics::OverlapSphere(p->transform()->position(), r, AnimatorStates::GetObjLayer(p));
  for (engine::Collider* c : cel) {
    engine::Rigidbody* body = c->attachedRigidbody();
    // Colliders with no rigid body, such as fixed scenery, are neither hurt nor pushed.
    if (!body) continue;
    engine::SceneObject* o = c->gameObject();
    // One of the wielder's own group in the way shields everything behind it.
    if (o->layer() == ownLayer) return;
    const glm::vec3 d = c->ClosestPointOnBounds(e) - e;
    // viewAngle is the full width: 20 allows 10 degrees to each side. The nearest point of the
    // bounds is tested, so a large body counts when its edge reaches into the cone.
    if (ConeAngle(d, fwd) > viewAngle / 2.0f || glm::length(d) > r) continue;
    enemyPlayer = o->GetComponent<PlayerInfo>();
    car = VehicleOf(o);
    CarControllerBase* vehicle = car.get();
    // The wielder's own car is not a target, and it hides nothing.
    if (vehicle && vehicle->playerInfo.get() == p) continue;
    if (PlayerInfo* victim = enemyPlayer.get(); AnimatorStates::CanAttack(victim)) {
      // Each victim in the cone takes the full damage; it is not shared out among them.
      CombatLog::HitRole(victim, p, damage, weaponName);
      victim->SetSound(weaponDetail.hitSound);
      if (w > 5000.0f) {
        engine::SceneObject* root = victim->PlayerCameraRoot.get();
        const glm::vec3 at = root ? root->transform()->position() : victim->transform()->position();
        victim->Hit(w, at - ray.direction);
      }
      continue;
    }
    if (enemyPlayer) continue;  // a body that is down is the ragdoll's
    const glm::vec3 s = muzzle ? muzzle->transform()->position() : e;
    const glm::vec3 point = c->ClosestPointOnBounds(s);
    const float radius = muzzle ? glm::distance(p->transform()->position(), point) : glm::distance(e, point);
    // A wreck is treated like any loose body: it is pushed, with no hit effect and no damage.
    if (!vehicle || vehicle->carDaed) {
      Push(body, point, radius);
      continue;
    }
    if (f) f->PowerEffect(p->transform(), ResoucePool::normalHit, point, engine::Mathf::Identity(), 2.0f);
    Push(body, point, radius);
    CombatLog::HitCar(vehicle, p, damage, weaponName);
    vehicle->HitCarSound();
  }
}

// Algorithm C: the beam's ticks along the last shot.
void Weapon::OnUpdate() {
  if (!lightAttack) return;
  // A tick comes once more than 0.1 s has built up, and the rest is dropped. With frames of 0.03 s
  // the sum passes 0.1 at 0.12, so every fourth frame ticks. Each tick deals the full attack.
  lightTime += engine::Time::deltaTime();
  if (lightTime <= 0.1f) return;
  lightTime = 0.0f;
  PlayerInfo* p = player.get();
  if (!p) return;
  hit = engine::RaycastHit{};
  // Cast again on each tick along the stored ray, so something that moves into the line is hit,
  // but the line itself does not turn until the next EnterAttack.
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Mathf::Infinity, AnimatorStates::GetObjLayer(p)))
    return;
  engine::Collider* c = hit.collider.get();
  if (!c) return;
  engine::SceneObject* o = c->gameObject();
  if (o->layer() == p->gameObject()->layer()) return;
  CarCollider* relay = nullptr;
  CarControllerBase* vehicle = VehicleOf(o, &relay);
  carController = relay;
  if (relay && vehicle && vehicle->playerInfo.get() == p) return;
  enemy = o->GetComponent<PlayerInfo>();
  Beam* b = beam.get();
  if (PlayerInfo* victim = enemy.get(); AnimatorStates::CanAttack(victim)) {
    engine::SceneObject* root = victim->PlayerCameraRoot.get();
    // The beam is drawn to the chest, not to the exact point the ray met.
    if (b) b->target = root ? root->transform()->position() : victim->transform()->position();
    CombatLog::HitRole(victim, p, weaponDetail.attack, weaponName);
    victim->SetSound(weaponDetail.hitSound);
    return;
  }
  if (relay && vehicle) {
    if (b) b->target = hit.point;
    CombatLog::HitCar(vehicle, p, weaponDetail.attack, weaponName);
    vehicle->HitCarSound();
    return;
  }
  // Nothing to hurt was met: an AI's beam ends at its marker, and for a role without an
  // AIController the end point stays where it was.
  auto* gunner = dynamic_cast<AIController*>(p->AIWeapon.get());
  if (engine::SceneObject* marker = gunner ? gunner->attackTag.get() : nullptr)
    if (b) b->target = marker->transform()->position();
}

// Algorithm D: one melee blow (and the kick) at the nearest enemy in front.
void Weapon::OneEnemy() {
  PlayerInfo* p = player.get();
  if (!p) return;
  if (auto* gunner = dynamic_cast<AIController*>(p->AIWeapon.get())) gunner->OnceSearchEnemy();
  // Played before the ray is cast, so a blow that misses is heard too.
  PlayOwn(weaponDetail.weaponSound);
  const glm::vec3 e = EffectPosition();
  const glm::vec3 fwd = Forward();
  hit = engine::RaycastHit{};
  // Unlike the aimed shot, the reach ends at attackDistance, and the blow follows the facing
  // direction rather than ray.
  if (!engine::Physics::Raycast(e, fwd, hit, weaponDetail.attackDistance, AnimatorStates::GetObjLayer(p))) return;
  engine::Collider* c = hit.collider.get();
  engine::Rigidbody* body = hit.rigidbody.get();
  if (!c || !body) return;
  engine::SceneObject* o = c->gameObject();
  if (o->layer() == p->gameObject()->layer()) return;
  enemy = o->GetComponent<PlayerInfo>();
  CarCollider* relay = nullptr;
  CarControllerBase* vehicle = VehicleOf(o, &relay);
  carController = relay;
  const float damage = SkilledDamage();
  if (PlayerInfo* victim = enemy.get(); AnimatorStates::CanAttack(victim)) {
    CombatLog::HitRole(victim, p, damage, weaponName);
    victim->SetSound(weaponDetail.hitSound);
    // The threshold is lower than the 5000 of shots and cones: a weaponVelocity of 3000 throws the
    // victim here but not there.
    if (weaponDetail.weaponVelocity > 1000.0f) {
      engine::SceneObject* root = victim->PlayerCameraRoot.get();
      const glm::vec3 at = root ? root->transform()->position() : victim->transform()->position();
      // Thrown away from the striker: the blow comes from behind the victim's chest, on the
      // striker's side.
      victim->Hit(weaponDetail.weaponVelocity, at - fwd);
    }
    return;
  }
  if (enemy) return;  // a body that is down is the ragdoll's
  // Measured from the striker to the nearest point of the struck collider's bounds, and used as
  // the radius for cars and loose bodies alike.
  const float radius = glm::distance(e, c->ClosestPointOnBounds(e));
  if (relay && vehicle) {
    if (FacadeServices* f = Facade()) f->PowerEffect(p->transform(), ResoucePool::normalHit, hit.point, engine::Mathf::Identity(), 2.0f);
    Push(body, hit.point, radius);
    CombatLog::HitCar(vehicle, p, damage, weaponName);
    vehicle->HitCarSound();
    return;
  }
  // What is left is neither a role nor a car reached through a CarCollider, so it is pushed
  // without damage.
  Push(body, hit.point, radius);
}

}  // namespace game
