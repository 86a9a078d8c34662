#include "game/character/PlayerInfo.h"

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FullBodyIK.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/RagdollController.h"
#include "engine/render/Camera.h"
#include "game/character/AIControllerBase.h"
#include "game/character/ActTaskBase.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerController.h"
#include "game/character/RoleAIBase.h"
#include "game/character/WeaponBase.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/touch/ScrollCircle.h"

namespace game {

namespace {

// The template's head effector, when it has one.
constexpr const char* kHeadEffector = "HeadEffector";
constexpr const char* kLegSound = "LegSound";

engine::SceneObject* FindInChildren(engine::SceneObject* o, std::string_view name) {
  for (engine::Transform* c : o->transform()->children()) {
    if (c->gameObject()->name == name) return c->gameObject();
    if (engine::SceneObject* f = FindInChildren(c->gameObject(), name)) return f;
  }
  return nullptr;
}

}  // namespace

PlayerInfo::PlayerInfo() = default;

PlayerInfo::~PlayerInfo() = default;

void PlayerInfo::Start() {
  // A role the spawner already set up when it took it from the pool needs no second round.
  if (!initDone_) Init();
}

void PlayerInfo::OnEnable() {
  FacadeServices* f = facade.get();
  if (!initDone_ || DeaDying || !f) return;
  if (PlayerController* pc = PlayerC.get()) f->AddUpdate(pc);
  f->AddUpdate(this);
}

void PlayerInfo::OnDisable() {
  // Back in the pool (or switched off): it costs nothing per frame.
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

void PlayerInfo::OnDestroy() {
  if (AIControllerBase* g = AIWeapon.get()) g->CloseAi();
}

// ---- set-up ----

void PlayerInfo::Init() {
  initDone_ = true;
  engine::SceneObject* self = gameObject();
  // 1.
  FacadeServices* f = FacadeServices::Instance();
  facade = f;
  engine::Transform* parent = transform()->parent();
  rootTransform = parent ? parent->gameObject() : nullptr;

  // 2. The head effector stays put, centred over the body.
  if (engine::SceneObject* head = FindInChildren(self, kHeadEffector)) {
    head->SetActive(false);
    glm::vec3 p = head->transform()->localPosition();
    head->transform()->SetLocalPosition({0.0f, p.y, 0.0f});
  }

  // 3. (The default layer mask is a constant here: nothing to refresh.)
  if (!Anim) Anim = self->GetComponentInChildren<engine::Animator>();
  engine::Animator* anim = Anim.get();
  if (anim) anim->CrossFadeInFixedTime(AnimatorStates::Grounded, 0.1f);

  // 4. Only the player's body is bent by the full-body solver; the aim waits for an attack.
  if (anim) {
    if (auto* fbik = anim->gameObject()->GetComponent<engine::FullBodyIK>()) fbik->SetEnabled(mainRole);
    if (auto* aim = anim->gameObject()->GetComponent<engine::AimIK>()) {
      aimSolver = aim;
      aim->SetEnabled(false);
    }
  }
  PlayerC = self->GetComponent<PlayerController>();
  Rgbody = self->GetComponent<engine::Rigidbody>();
  RoleCollider = self->GetComponent<engine::Collider>();
  if (engine::Camera* c = engine::Camera::main()) cam = c->gameObject();
  puppet.reset();
  if (engine::SceneObject* root = rootTransform.get()) {
    std::vector<engine::RagdollController*> found = root->GetComponentsInChildren<engine::RagdollController>();
    if (!found.empty()) puppet = found.back();
  }
  HitRig.reset();
  if (engine::RagdollController* p = puppet.get()) HitRig = p->muscleBody(static_cast<int>(engine::RagdollMuscle::Torso));

  // 5.
  if (mainRole) {
    if (engine::Collider* fc = FlyCollider.get()) fc->SetEnabled(false);
    if (f) {
      f->MainPlayer = this;
      f->ChangeCamera(this);
      ChangeSc(f->mainSc.get());
    }
  }
  if (engine::SceneObject* e = Effect.get()) e->SetActive(false);

  // 6. A respawned player keeps the weapons it has.
  if (!mainRole || weapons.empty()) {
    weapons.clear();
    useWeapons.clear();
    NowWeapon.reset();
    for (WeaponBase* w : self->GetComponentsInChildren<WeaponBase>()) {
      if (w->weaponType == AnimatorStates::WeaponType::脚) {
        legWeapon = w;
      } else {
        weapons.push_back(w);
        w->gameObject()->SetActive(false);
      }
      w->Init(this);
    }
    for (size_t i = 0; i < weapons.size(); ++i) {
      WeaponBase* w = weapons[i].get();
      if (w->weaponType == farweaponType) {
        NowWeapon = w;
        weaponIndex = static_cast<int>(i);
        if (!(f && f->hiddenAttack)) w->gameObject()->SetActive(true);
        w->weaponDetail.use = true;
        useWeapons.push_back(w);
      } else if (w->weaponType == nearWeaponType) {
        w->weaponDetail.use = true;
        useWeapons.push_back(w);
      }
    }
  }

  // 7. One gunner per role, bound again at every set-up (a new one each time would leave the old
  // one in the frame registry).
  if (!AIWeapon && f) AIWeapon = f->NewAIController();
  if (AIControllerBase* g = AIWeapon.get()) g->Init(this);

  // 8. A role without a foot of its own kicks from a point above its middle.
  if (!legWeapon && f) {
    engine::SceneObject* ray = scene()->CreateObject("attackRay", self);
    ray->transform()->SetLocalPositionAndRotation({0.0f, 0.5f, 0.0f}, engine::Mathf::Identity());
    if (WeaponBase* kick = f->AddWeapon(ray, AnimatorStates::WeaponType::脚)) {
      kick->Init(this);
      legWeapon = kick;
    }
    effectPos = ray;
  }

  // 9.
  if (mainRole) {
    LoadUseWeapons();
    if (f) f->SetWeaponButton();
  }

  // 10. Footsteps from a source of their own, so they never cut the voice short.
  audioSource = AudioManager::SetRoleSound(self);
  engine::SceneObject* legs = FindInChildren(self, kLegSound);
  if (!legs) legs = scene()->CreateObject(kLegSound, self);
  audioLeg = AudioManager::SetRoleSound(legs);

  // 11.
  if (mainRole && f) {
    const UserData& ud = f->userData;
    maxHp = static_cast<float>(ud.MaxHP);
    hp = maxHp;
    power = static_cast<float>(ud.power);
    hpRegain = static_cast<float>(ud.hpRegain);
    f->userData.star = 0.0f;
    // A respawn must not stack a second regeneration on the first.
    CancelInvoke("HpSuper");
    engine::Ref<PlayerInfo> me(this);
    InvokeRepeating("HpSuper", 1.0f, 1.0f, [me] {
      if (PlayerInfo* p = me.get()) p->HpSuper();
    });
  } else {
    power = 100.0f;
    hp = maxHp;
  }

  // 12.
  if (anim) anim->SetBool(AnimatorStates::Die, false);
  if (mainRole && f && f->userData.Leave > 1)
    if (engine::SceneObject* root = rootTransform.get())
      if (engine::SceneObject* reset = f->ResetPos.get())
        root->transform()->SetPositionAndRotation(reset->transform()->position(), reset->transform()->rotation());

  // 13. Whatever moved the role and its ragdoll last time, it starts over at its root.
  if (engine::RagdollController* p = puppet.get()) {
    p->transform()->SetLocalPosition(glm::vec3(0.0f));
    if (engine::Transform* joint = p->firstJoint()) joint->SetLocalPosition(glm::vec3(0.0f));
  }
  // (A role with no root of its own stays where it was put.)
  if (rootTransform) transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
  DeaDying = false;
  hitfar = false;
  up = false;
  upTime = 0.0f;
  // A walk to a vehicle cut short by death or a respawn is over.
  EndVehicleWalk();

  // 14.
  if (puppetRoutine_) StopRoutine(puppetRoutine_);
  puppetRoutine_ = StartRoutine(PuppetDisabled());

  // 15.
  roleAi = self->GetComponent<RoleAIBase>();
  if (RoleAIBase* ai = roleAi.get()) {
    ai->player = this;
    if (mainRole) ai->ResetRoleAi();
  }

  // 16. Locomotion first, so it reads this frame's input before the role clears the jump.
  TaskQuestArrow();
  if (f) {
    if (PlayerController* pc = PlayerC.get()) f->AddUpdate(pc);
    f->AddUpdate(this);
  }
}

engine::Routine PlayerInfo::PuppetDisabled() {
  OpenPuppet();
  co_await engine::Seconds(2.0f);
  // Knocked over meanwhile: the get-up switches the ragdoll off once the body is back on its feet.
  if (!hitfar && !up) ClosePuppet();
}

// ---- frame step ----

void PlayerInfo::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  if (mainRole) {
    InputDir();
    state.jump = engine::Input::GetKeyDown(engine::KeyCode::Space);
    if (engine::Input::GetKeyDown(engine::KeyCode::LeftShift)) state.sprint = !state.sprint;
    if (CarControllerBase* car = Cc.get()) {
      if (engine::Input::GetKeyDown(engine::KeyCode::Space)) car->stopCar = true;
      if (engine::Input::GetKeyUp(engine::KeyCode::Space)) car->stopCar = false;
    }
    UpdateDownStar(dt);
  }

  HitFar();

  greenTime += dt;
  if (greenTime > 1.0f) {
    greenTime = 0.0f;
    TaskQuestArrow();
    FallCheck();
  }

  if (mainRole)
    if (engine::SceneObject* arrow = QuestArrow.get())
      if (ActTaskBase* point = actTask.get()) arrow->transform()->LookAt(point->transform()->position());
}

void PlayerInfo::UpdateDownStar(float dt) {
  FacadeServices* f = facade.get();
  if (!downStar || !f) return;
  downTime += dt;
  if (downTime < 180.0f) return;
  starTime += dt;
  if (starTime >= 3.0f) {
    starTime = 0.0f;
    f->userData.star -= 0.05f;
  }
  if (f->userData.star <= 0.0f) {
    downStar = false;
    f->userData.star = 0.0f;
  }
}

void PlayerInfo::FallCheck() {
  engine::Transform* t = transform();
  glm::vec3 p = t->position();
  if (p.y < -100.0f) {
    t->SetPosition({p.x, 1.0f, p.z});
    return;
  }
  // Sunk into the river: back up onto the ground below the water.
  engine::RaycastHit ground;
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  if (engine::Physics::Raycast(p + glm::vec3(0.0f, 50.0f, 0.0f), down, ground, 500.0f, AnimatorStates::Getdefault_layer()) &&
      engine::Physics::Raycast(p + glm::vec3(0.0f, 1.5f, 0.0f), down, 2.0f, 1u << AnimatorStates::water_layer))
    t->SetPosition(ground.point);
}

}  // namespace game
