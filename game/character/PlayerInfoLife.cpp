// The role's life: regeneration and stamina, damage and death with the player's rewards, the alarm
// to allies, knock-back into the ragdoll and getting up, and the end of a role.
#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/PropBase.h"
#include "game/character/RoleAIBase.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"
#include "game/touch/ScrollCircle.h"

namespace game {

namespace {

constexpr const char* kDying = "Dying";

bool InState(engine::Animator* a, std::string_view name) {
  return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
}

}  // namespace

// ---- regeneration and stamina ----

void PlayerInfo::HpSuper() {
  // A body waiting for the respawn neither heals nor gets its breath back.
  if (DeaDying) return;
  if (hp < maxHp) hp = std::min(hp + hpRegain, maxHp);
  const float maxPower = facade ? static_cast<float>(facade->userData.power) : 100.0f;
  const bool moving = !engine::Mathf::VecEqual(state.move, glm::vec3(0.0f));
  if (!state.sprint || !moving) {
    if (power < maxPower) power = std::min(power + 5.0f, maxPower);
  } else if (power <= 0.0f) {
    state.sprint = false;
    SetSound(AudioManager::Breath_Sound);
  } else {
    power -= 5.0f;
  }
}

// ---- damage and death ----

void PlayerInfo::VerdictDead(PlayerInfo* attacker, float damage) {
  // A body already on its way out (a car rolling over it, a second shot) is not killed twice.
  if (DeaDying) return;
  hp -= damage;
  if (attacker && !attacker->DeaDying && roleAi && !mainRole) SearchComrade(attacker);
  if (attacker && attacker->mainRole) attacker->ResetDownStarCount();
  if (hp > 0.0f) return;
  Die(attacker);
}

void PlayerInfo::Die(PlayerInfo* attacker) {
  FacadeServices* f = facade.get();
  OpenPuppet();
  if (policeRole) {
    auto call = std::move(policeRole);
    policeRole = nullptr;
    call(this);
  }
  EndVehicleWalk();
  if (CarControllerBase* car = Cc.get()) car->RoleDownCar();
  engine::Animator* anim = Anim.get();
  if (anim && anim->GetBool(AnimatorStates::Flying)) FlyDown();
  if (ScrollCircle* stick = nowSroll.get()) stick->ResetScroll();
  state.ResetState();
  DeaDying = true;
  if (anim) {
    anim->SetBool(AnimatorStates::Die, true);
    anim->SetBool(AnimatorStates::GetOut, false);
    anim->SetBool(AnimatorStates::GetIn, false);
  }
  if (engine::RagdollController* p = puppet.get()) {
    p->SetMode(engine::RagdollMode::Active);
    p->pinWeight = 1.0f;
    p->muscleWeight = 1.0f;
    p->SetState(engine::RagdollState::Dead);
  }

  if (mainRole) {
    state.move = glm::vec3(0.0f);
    state.mouseLook = glm::vec2(0.0f);
    if (f) f->ShowDeadPanle();
  } else if (f) {
    engine::SceneObject* root = rootTransform ? rootTransform.get() : gameObject();
    f->SetGameObject(root, this, 20.0f);
    if (attacker && attacker->mainRole) {
      f->userData.Experience += AnimatorStates::enemyExp;
      f->userData.star += 0.05f;
      if (engine::Random::Global().Range(0.0f, 0.99f) < 0.2f) DropPickups();
      // A copy: a giver that completes its mission takes its title off the list.
      const std::vector<std::string> titles = f->userData.nowTaskTitle;
      for (const std::string& title : titles) f->TaskContinue2(title, roleType);
    }
  }
  CloseRole();
}

void PlayerInfo::DropPickups() {
  FacadeServices* f = facade.get();
  if (!f) return;
  engine::Transform* t = transform();
  if (engine::SceneObject* ammo = f->GetGameObject(ResoucePool::Bullets)) {
    ammo->transform()->SetPosition(t->position() + t->right() * 2.0f);
    if (PropBase* prop = ammo->GetComponent<PropBase>()) {
      // The ammunition kinds from 格洛克子弹 (2) to 磁轨炮子弹 (15).
      prop->propType = static_cast<AnimatorStates::PropType>(engine::Random::Global().Range(2, 16));
      prop->Init();
      prop->ResetTime();
    }
  }
  if (engine::SceneObject* money = f->GetGameObject(ResoucePool::Money)) {
    money->transform()->SetPosition(t->position());
    if (PropBase* prop = money->GetComponent<PropBase>()) {
      prop->Init();
      prop->ResetTime();
    }
  }
}

void PlayerInfo::EndVehicleWalk() {
  if (actCommand || backCommand) {
    // The walk never reached the door: the vehicle is not the role's.
    actCommand = nullptr;
    backCommand = nullptr;
    Cc.reset();
    if (PlayerController* pc = PlayerC.get()) pc->isCar = false;
  }
  // The player is steered by its brain only while walking to a vehicle.
  if (mainRole) AIOff = false;
}

void PlayerInfo::SearchComrade(PlayerInfo* enemy) {
  if (mainRole || !AnimatorStates::CanAttack(enemy)) return;
  const uint32_t ownLayer = 1u << gameObject()->layer();
  for (engine::Collider* c : engine::Physics::OverlapSphere(transform()->position(), 30.0f, ownLayer)) {
    PlayerInfo* ally = c->gameObject()->GetComponent<PlayerInfo>();
    RoleAIBase* brain = ally ? ally->roleAi.get() : nullptr;
    if (brain && AnimatorStates::CanAttack(enemy)) brain->CallAround(enemy);
  }
}

// ---- knock-back ----

void PlayerInfo::Hit(float force, const glm::vec3& attackPos) {
  if (!HitRig) return;
  if (hp <= 0.0f || !gameObject()->activeInHierarchy()) {
    hitfar = false;
    return;
  }
  // Already thrown: a second blow leaves the flying body as it is, rather than stiffening it back
  // onto the animation in mid-air.
  if (InState(Anim.get(), kDying)) return;
  OpenPuppet();
  if (Cc) return;
  if (engine::RagdollController* p = puppet.get()) p->SetMode(engine::RagdollMode::Active);
  attack_force = force;
  attack_pos = attackPos;
  StopAttack();
  engine::Ref<PlayerInfo> me(this);
  Invoke("hitRig", 0.1f, [me] {
    if (PlayerInfo* p = me.get()) p->hitRig();
  });
}

void PlayerInfo::hitRig() {
  engine::Rigidbody* body = HitRig.get();
  if (hp <= 0.0f || !gameObject()->activeInHierarchy() || !body) {
    hitfar = false;
    return;
  }
  if (engine::RagdollController* p = puppet.get()) {
    p->pinWeight = 0.2f;
    p->muscleWeight = 0.2f;
  }
  body->AddExplosionForce(attack_force, attack_pos, 10.0f, 0.0f, engine::ForceMode::Force);
  hitfar = true;
  up = false;
  upTime = 0.0f;
  if (engine::Animator* a = Anim.get()) a->CrossFadeInFixedTime(kDying, 0.2f);
}

void PlayerInfo::HitFar() {
  if (!hitfar && !up) return;
  engine::RagdollController* p = puppet.get();
  engine::Transform* hips = p ? p->firstJoint() : nullptr;
  const float dt = engine::Time::deltaTime();
  // The role is carried along with its body: the camera and the brain see it where it flies.
  auto follow = [this, hips] {
    if (!hips) return;
    transform()->SetPosition(hips->position());
    if (engine::Rigidbody* b = Rgbody.get()) b->SetVelocity(glm::vec3(0.0f));
  };
  if (hitfar) {
    follow();
    upTime += dt;
    const bool ground = engine::Physics::Raycast(transform()->position() + glm::vec3(0.0f, 0.3f, 0.0f),
                                                 glm::vec3(0.0f, -1.0f, 0.0f), 0.5f,
                                                 AnimatorStates::Getdefault_layer());
    if ((upTime > 0.2f && ground) || upTime > 2.0f) {
      hitfar = false;
      up = true;
      upTime = 0.0f;
    }
    return;
  }
  if (hp <= 0.0f) {
    up = false;
    upTime = 0.0f;
    return;
  }
  upTime += dt;
  follow();
  if (upTime <= 2.0f) return;
  if (p) {
    p->pinWeight = 1.0f;
    p->muscleWeight = 1.0f;
  }
  engine::Transform* chest = p ? p->muscleTransform(static_cast<int>(engine::RagdollMuscle::Torso)) : nullptr;
  const bool prone = chest && chest->forward().y < 0.0f;
  if (hips) StandWhereTheBodyLies(prone);
  if (engine::Animator* a = Anim.get()) a->CrossFadeInFixedTime(prone ? "GetUpProne" : "GetUpSupine", 0.2f);
  up = false;
  upTime = 0.0f;
  ClosePuppet();
}

void PlayerInfo::StandWhereTheBodyLies(bool prone) {
  // The get-up clips start lying with the head ahead (prone) or behind (on the back), the hips
  // over the model's origin: turn and set the role so the animation takes the body where it lies.
  engine::RagdollController* p = puppet.get();
  engine::Transform* hips = p ? p->firstJoint() : nullptr;
  engine::Transform* head = p ? p->muscleTransform(static_cast<int>(engine::RagdollMuscle::Head)) : nullptr;
  if (!hips) return;
  glm::vec3 at = hips->position();
  engine::RaycastHit ground;
  if (engine::Physics::Raycast(at + glm::vec3(0.0f, 0.3f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground, 2.0f,
                               AnimatorStates::Getdefault_layer()))
    at = ground.point;
  transform()->SetPosition(at);
  if (!head) return;
  glm::vec3 along = head->position() - hips->position();
  along.y = 0.0f;
  if (glm::length(along) < 1e-3f) return;
  along = glm::normalize(along);
  transform()->SetRotation(engine::Mathf::LookRotation(prone ? along : -along));
}

// ---- the ragdoll ----

void PlayerInfo::OpenPuppet() {
  engine::RagdollController* p = puppet.get();
  if (!p) return;
  p->SetEnabled(true);
  p->SetState(engine::RagdollState::Alive);
  p->SetMode(engine::RagdollMode::Disabled);
}

void PlayerInfo::ClosePuppet() {
  engine::RagdollController* p = puppet.get();
  if (!p || DeaDying) return;
  p->SetMode(engine::RagdollMode::Disabled);
  p->SetEnabled(false);
}

// ---- end of a role ----

void PlayerInfo::CloseRole() {
  StopAttack();
  if (RoleAIBase* ai = roleAi.get()) ai->CloseAi();
  if (engine::RagdollController* p = puppet.get())
    if (engine::Transform* joint = p->firstJoint()) joint->SetLocalPosition(glm::vec3(0.0f));
  if (PlayerController* pc = PlayerC.get()) pc->CloseControll();
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

void PlayerInfo::RoleDelete() {
  if (!gameObject()->activeInHierarchy()) return;
  DeaDying = true;
  if (engine::Animator* a = Anim.get()) a->CrossFadeInFixedTime(AnimatorStates::Grounded, 0.1f);
  CloseRole();
  if (FacadeServices* f = facade.get()) f->SetGameObject(rootTransform ? rootTransform.get() : gameObject(), this, 1.0f);
}

// ---- small operations ----

void PlayerInfo::SetSound(const std::string& soundName) {
  engine::AudioSource* src = audioSource.get();
  if (src && FacadeServices::audioMng) FacadeServices::audioMng->PlaySelfSound(src, soundName);
}

void PlayerInfo::SetPolice(std::function<void(PlayerInfo*)> callbackPolic) { policeRole = std::move(callbackPolic); }

void PlayerInfo::ResetDownStarCount() {
  downTime = 0.0f;
  starTime = 0.0f;
  downStar = true;
}

}  // namespace game
