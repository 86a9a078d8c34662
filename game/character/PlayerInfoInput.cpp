// The role's input step, its buttons and attack stance, and the animation events that fire its
// weapons.
#include <glm/glm.hpp>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/ToolsMath.h"
#include "game/core/FacadeServices.h"
#include "game/touch/ScrollCircle.h"

namespace game {

namespace {

using engine::Input;
using engine::Mathf;

bool NonZero(const glm::vec2& v) { return v.x != 0.0f || v.y != 0.0f; }

// Touch look is on while the facade's debug label holds a text.
bool TouchLookOn(const FacadeServices& f) {
  engine::SceneObject* label = f.touchText.get();
  const engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
  return text && !text->text.empty();
}

}  // namespace

FacadeServices* PlayerInfo::Facade() {
  if (!facade) facade = FacadeServices::Instance();
  return facade.get();
}

engine::Animator* PlayerInfo::GetAnimtor() const { return Anim.get(); }

// ---- the input step ----

void PlayerInfo::InputDir() {
  if (DeaDying || up || hitfar) {
    state.ResetState();
    return;
  }
  FacadeServices* f = Facade();
  PlayerController* pc = PlayerC.get();
  const bool desktop = f && f->IsWinOrAndroid;

  h = Input::GetAxis("Horizontal");
  v = Input::GetAxis("Vertical");
  if (desktop) {
    if (Input::GetMouseButtonDown(0)) {
      mouseDown = true;
      old = glm::vec2(Input::mousePosition());
    }
    if (Input::GetMouseButtonUp(0)) mouseDown = false;
  }

  const glm::vec2 stick = nowSroll ? nowSroll->inputValue : glm::vec2(0.0f);
  if (h != 0.0f || v != 0.0f)
    state.inputValue = glm::vec2(h, v);
  else if (NonZero(stick))
    state.inputValue = stick;
  else
    state.inputValue = glm::vec2(0.0f);

  if (desktop) {
    bool look = mouseDown && !f->IsPointerOverGameObject(glm::vec2(Input::mousePosition()));
    // A drag that starts or passes over a button never turns the camera.
    state.mouseLook = look ? glm::vec2(Input::GetAxis("Mouse X") * 5.0f, Input::GetAxis("Mouse Y") * -5.0f)
                           : glm::vec2(0.0f);
    if (pc) pc->stopTouche = look;
  } else if (f && TouchLookOn(*f)) {
    if (f->touches.empty()) {
      state.mouseLook = glm::vec2(0.0f);
      if (pc) pc->stopTouche = false;
    } else {
      const glm::vec2 d = TouchMove();
      const float s = f->userData.screenSpeed;
      state.mouseLook = glm::vec2(d.x * moveTuch * s, d.y * moveTuch * -0.35f * s);
    }
  }

  if (AIOff) return;  // the brain steers

  if (!cam)
    if (engine::Camera* c = engine::Camera::main()) cam = c->gameObject();
  engine::Transform* view = cam ? cam->transform() : nullptr;
  const glm::quat viewRot = view ? view->rotation() : Mathf::Identity();
  glm::vec3 m = viewRot * ToolsMath::Normalised(glm::vec3(state.inputValue.x, 0.0f, state.inputValue.y));
  if (Mathf::VecEqual(m, glm::vec3(0.0f))) {
    state.move = glm::vec3(0.0f);
  } else {
    // Level with the ground and of unit length: how far the stick is pushed does not matter.
    glm::vec3 upAxis = transform()->up();
    ToolsMath::OrthoNormalise(upAxis, m);
    state.move = m;
  }
  state.move *= state.sprint ? 1.5f : 0.8f;
  const glm::vec3 viewForward = view ? view->forward() : transform()->forward();
  state.lookPos = transform()->position() + viewForward * 100.0f;

  if (Fly) FlightStep();
}

glm::vec2 PlayerInfo::TouchMove() {
  tuchTime += engine::Time::deltaTime();
  FacadeServices* f = Facade();
  if (!f) return glm::vec2(0.0f);
  for (const engine::Touch& t : Input::touches()) {
    auto tracked = f->touches.find(t.fingerId);
    if (tracked == f->touches.end()) continue;
    PlayerController* pc = PlayerC.get();
    old = tracked->second;
    newPos = t.position;
    if (t.phase == engine::TouchPhase::Moved) {
      if (pc) pc->stopTouche = true;
      offset = (newPos - old) * 0.02f;
    } else if (t.phase == engine::TouchPhase::Stationary) {
      // A resting finger holds the view where it is, still in manual look.
      if (pc) pc->stopTouche = true;
      offset = glm::vec2(0.0f);
    } else {
      if (pc) pc->stopTouche = false;
    }
    if (tuchTime > sub) {
      tuchTime = 0.0f;
      tracked->second = newPos;
    }
    return offset;
  }
  return glm::vec2(0.0f);
}

void PlayerInfo::ChangeSc(ScrollCircle* chSc) {
  if (ScrollCircle* current = nowSroll.get()) current->ResetScroll();
  state.ResetState();
  nowSroll = chSc;
  if (chSc && chSc->rockerStick) chSc->rockerStick->transform()->SetLocalPosition(glm::vec3(0.0f));
  if (FacadeServices* f = Facade(); f && mainRole) ScrollCircle::ShowCurrent(*f, chSc);
}

// ---- buttons ----

void PlayerInfo::OnJump() { state.jump = true; }

void PlayerInfo::OnSprint() { state.sprint = !state.sprint; }

void PlayerInfo::OnAbility() {
  if (engine::Animator* a = Anim.get()) a->SetTrigger(AnimatorStates::DoAbility);
}

// ---- attack stance ----

void PlayerInfo::OnReadyAttack() {
  attacking = true;
  PlayerController* pc = PlayerC.get();
  if (pc) {
    pc->moveMode = PlayerController::MoveMode::Strafe;
    pc->animState.isStrafing = true;
  }
  engine::Animator* a = Anim.get();
  WeaponBase* w = NowWeapon.get();
  if (a && w) {
    a->SetInteger(AnimatorStates::AttackType, w->attackType);
    float speed = w->attackSpeed * 0.5f;
    if (mainRole)
      if (FacadeServices* f = Facade()) {
        const int p = w->nearAttack ? f->userData.nearAttackSpeed_Sp : f->userData.farAttackSpeed_Sp;
        speed *= 1.0f + AnimatorStates::addSp * static_cast<float>(p);
      }
    a->SetFloat(AnimatorStates::ShootSpeed, speed);
  }
  if (w) {
    w->gameObject()->SetActive(true);
    if (a && w->nearAttack) a->SetInteger(AnimatorStates::near_Index, 1);
  }
  if (a) {
    a->SetLayerWeight(0, 0.0f);
    a->SetLayerWeight(1, 1.0f);
  }
  if (w) w->TestButtle();
  if (AIControllerBase* gunner = AIWeapon.get()) gunner->SetSearchEnemy();
  DownCarIk();
  if (RoleAIBase* brain = roleAi.get()) brain->upWeapon = true;
}

void PlayerInfo::StopAttack() {
  if (!attacking) return;
  if (PlayerController* pc = PlayerC.get()) {
    attacking = false;
    pc->moveMode = PlayerController::MoveMode::Directional;
    pc->animState.isStrafing = false;
    if (engine::AimIK* aim = aimSolver.get(); aim && mainRole) {
      aim->SetEnabled(false);
      aim->target.reset();
    }
    if (engine::Animator* a = Anim.get()) {
      a->SetBool(AnimatorStates::NotBullet, false);
      a->SetLayerWeight(0, 1.0f);
      a->SetLayerWeight(1, 0.0f);
    }
    if (AIControllerBase* gunner = AIWeapon.get()) gunner->attackEnemy = false;
    if (WeaponBase* w = NowWeapon.get()) w->OffAttack(false);
  }
  if (RoleAIBase* brain = roleAi.get()) brain->upWeapon = false;
}

// ---- animation events ----

void PlayerInfo::OnAttack() {
  engine::Animator* a = Anim.get();
  WeaponBase* w = NowWeapon.get();
  if (!a || !w) return;
  const engine::AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
  if (!s.IsName(AnimatorStates::Aimed) && !s.IsName("Airborne")) return;
  w->OffAttack(true);
  w->EnterAttack();
  if (mainRole)
    if (FacadeServices* f = Facade()) f->RefreshButtle();
}

void PlayerInfo::OnRangedWeapon() {
  WeaponBase* w = NowWeapon.get();
  if (!w) return;
  w->OnRangedWeapon();
  if (mainRole)
    if (FacadeServices* f = Facade()) f->RefreshButtle();
}

void PlayerInfo::Ability() {
  if (WeaponBase* kick = legWeapon.get()) kick->OneEnemy();
}

}  // namespace game
