#include "game/ai/RoleAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/vehicles/CarController.h"

namespace game {

namespace {

constexpr float kWalk = 0.5f;
constexpr float kRun = 0.8f;
constexpr float kPoliceGetOut = 10.0f;
constexpr float kUpCarTimeout = 5.0f;
constexpr float kSpeakEvery = 10.0f;
// A police car slower than this (km/h) for this long (s) is stuck.
constexpr float kStuckSpeed = 2.0f;
constexpr float kStuckTime = 4.0f;
// A computer driver takes its turns at this speed (km/h), slowing over this distance (m) before
// a waypoint where the route turns by more than this angle (degrees), braking when it is this
// much too fast.
constexpr float kTurnSpeed = 15.0f;
constexpr float kSlowDistance = 30.0f;
constexpr float kTurningAngle = 30.0f;
constexpr float kBrakeMargin = 4.0f;

bool IsZero(const glm::vec3& v) { return glm::dot(v, v) < 1e-10f; }

// The gangs, who pick fights with each other; civilians, soldiers and police only answer.
bool IsGang(AnimatorStates::RoleType t) {
  using RT = AnimatorStates::RoleType;
  return t == RT::红色_乡下人 || t == RT::黄色_歹徒 || t == RT::紫色_匪徒 || t == RT::黑色_黑手党;
}

}  // namespace

RoleAI::RoleAI() = default;
RoleAI::~RoleAI() = default;

void RoleAI::Start() { facade = FacadeServices::Instance(); }

void RoleAI::OnDisable() {
  if (!registered_) return;
  if (FacadeServices* f = facade ? facade : FacadeServices::Instance()) f->RemoveUpdate(this);
  registered_ = false;
}

glm::vec3 RoleAI::Body() const {
  engine::SceneObject* r = root.get();
  return r ? r->transform()->position() : transform()->position();
}

float RoleAI::AttackDistance() const {
  PlayerInfo* p = player.get();
  if (!p) return 0.0f;
  // A role that owns no weapon fights with its kick.
  WeaponBase* w = p->NowWeapon ? p->NowWeapon.get() : p->legWeapon.get();
  return w ? w->weaponDetail.attackDistance : 0.0f;
}

// ---- start and reset ----

void RoleAI::ResetRoleAi() {
  targetPos.reset();
  facade = FacadeServices::Instance();
  searchfrequency = 10.0f;
  CarControllerBase* car = useCar.get();
  engine::SceneObject* carRoot = car ? car->PlayerCameraRoot.get() : nullptr;
  root = carRoot ? carRoot : gameObject();
  navigator.Initiate(this);
  if (facade && !registered_) {
    facade->AddUpdate(this);
    registered_ = true;
  }
  // Seated a second after the spawn, once the car has settled where the spawner put it.
  CancelInvoke("UpCar");
  engine::Ref<RoleAI> me(this);
  Invoke("UpCar", 1.0f, [me] {
    if (RoleAI* ai = me.get()) ai->UpCar();
  });
  if (!isPolice) ResetState();
}

void RoleAI::ResetState() {
  targetPos.reset();
  walkByDefault = true;
  moveTarget = glm::vec3(0.0f);
  navigator.Stop();
  autoEnemy = false;
  collisionBarrier = false;
  PlayerInfo* p = player.get();
  if (p) p->StopAttack();
  if (p && !p->mainRole) {
    usingNav = true;
    CustomPath = true;
  }
  searchTime = 0.0f;
  searchfrequency = 0.0f;
}

void RoleAI::CloseAi() {
  // A computer driver shut down at the wheel. Killed: it stays slumped in its seat, its ragdoll off
  // (a body going limp inside the car, or dropped limp beside it, throws the car and whoever
  // stands by across the city); the car is cleared away with it once the seat is free. Sent back
  // to the pool alive: it is put out first, not returned strapped into a seat.
  if (PlayerInfo* p = player.get(); p && !p->mainRole)
    if (CarControllerBase* c = p->Cc.get(); c && c->playerInfo.get() == p && c->gameObject()->activeInHierarchy()) {
      if (p->hp <= 0.0f) {
        if (engine::RagdollController* rd = p->puppet.get()) {
          rd->SetMode(engine::RagdollMode::Disabled);
          rd->SetEnabled(false);
        }
      } else {
        c->RoleDownCar();
      }
    }
  useCar.reset();
  if (registered_) {
    if (FacadeServices* f = facade ? facade : FacadeServices::Instance()) f->RemoveUpdate(this);
    registered_ = false;
  }
  CancelInvoke("UpCar");
  targetPos.reset();
  walkByDefault = true;
  moveTarget = glm::vec3(0.0f);
  navigator.Stop();
  autoEnemy = false;
  collisionBarrier = false;
  if (PlayerInfo* p = player.get()) p->StopAttack();
  searchTime = 0.0f;
  searchfrequency = 0.0f;
  // The pool may lend this role to a spawner of ordinary pedestrians next.
  isPolice = false;
  targetNull = false;
  upCarCommnd = nullptr;
  upCarAct = false;
  actCommand = nullptr;
  backCommand = nullptr;
  root = gameObject();
  navigator.root = gameObject();
}

void RoleAI::UpCar() {
  CarControllerBase* car = useCar.get();
  PlayerInfo* p = player.get();
  if (!car || !p || !gameObject()->activeInHierarchy()) return;
  // Only an officer sent for the player hunts from a police car; a patrol car of the traffic
  // drives its route like any other.
  if (!car->isPolice || !isPolice) usingNav = false;
  stuckTime = 0.0f;
  car->QuickUpCar(p);
}

// ---- frame ----

void RoleAI::OnUpdate() {
  PlayerInfo* p = player.get();
  if (!p || !p->AIOff || p->DeaDying) return;
  const float dt = engine::Time::deltaTime();
  speakTime += dt;
  if (speakTime > kSpeakEvery) {
    speakTime = 0.0f;
    speakOk = true;
  }
  FollowCharacter();
  CarControllerBase* car = useCar.get();
  if (CustomPath && !isPolice && (!car || (car->upCar && car->playerInfo.get() == p))) SetCustomPath();
  if (autoEnemy) {
    searchTime += dt;
    searchfrequency += dt;
    if (searchfrequency > searchEnemyFrequency) {
      searchfrequency = 0.0f;
      SearchEnemy();
    }
    if (searchTime > searchEnemyTime) ResetState();
  } else if (feudRange > 0.0f && !isPolice && !car && !p->mainRole && !targetPos) {
    LookForRivals();
  }
  navigator.activeNav = usingNav;
  SetMoveTarget();
  PlayerInfo* enemy = targetPos.get();
  const bool hidden = facade && facade->hiddenAttack;
  if (AnimatorStates::CanAttack(enemy) && !hidden && glm::distance(Body(), targ) <= AttackDistance() &&
      CanToEnemy()) {
    if (!upWeapon) p->OnReadyAttack();
    moveTarget = glm::vec3(0.0f);
    // Standing to fight: the gunner turns the role to its target.
    p->state.move = glm::vec3(0.0f);
    return;
  }
  p->StopAttack();
  MoveTaget();
}

void RoleAI::FollowCharacter() {
  if (useCar) return;
  engine::SceneObject* self = gameObject();
  if (root.get() != self) root = self;
  if (navigator.root.get() != self) navigator.root = self;
}

void RoleAI::Shout(const std::vector<std::string>& lines) {
  PlayerInfo* p = player.get();
  if (!p || lines.empty()) return;
  p->SetSound(lines[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(lines.size())))]);
  ++shouts;
}

void RoleAI::SetMoveTarget() {
  PlayerInfo* enemy = targetPos.get();
  if (AnimatorStates::CanAttack(enemy)) {
    moveTarget = enemy->transform()->position();
    walkByDefault = false;
  } else if (!useCar && isPolice) {
    // The player is down: the officer stays by the body; a line now and then, not every frame.
    if (speakOk) {
      Shout(AudioManager::speak_Police);
      speakOk = false;
    }
    if (facade)
      if (PlayerInfo* mp = facade->MainPlayer.get()) moveTarget = mp->transform()->position();
  } else if (targetNull) {
    targetNull = false;
    ResetState();
  }
  moveSpeed = walkByDefault ? kWalk : kRun;
  targ = moveTarget;
  if (root) targ.y = Body().y;
}

bool RoleAI::SearchEnemy() {
  PlayerInfo* p = player.get();
  if (!p) return false;
  const glm::vec3 body = Body();
  cel = engine::Physics::OverlapSphere(body, searchEnemyRange, AnimatorStates::GetEnemy_layer(p));
  if (!cel.empty()) {
    enemyDicList.clear();
    enemyPosDic.clear();
    for (engine::Collider* c : cel) {
      enemyPlayer = c->gameObject()->GetComponent<PlayerInfo>();
      if (!AnimatorStates::CanAttack(enemyPlayer)) continue;
      enemyDic = glm::distance(c->gameObject()->transform()->position(), body);
      EnemyDic();
    }
  }
  if (!enemyDicList.empty() && !cel.empty()) {
    std::sort(enemyDicList.begin(), enemyDicList.end());
    PlayerInfo* nearest = enemyPosDic[enemyDicList.front()];
    targetPos = nearest;
    targetNull = true;
    moveTarget = nearest->transform()->position();
    return true;
  }
  if (PlayerInfo* t = targetPos.get(); t && t->DeaDying) targetPos.reset();
  return false;
}

void RoleAI::EnemyDic() {
  // The first of two at the very same distance keeps the place.
  if (enemyPosDic.emplace(enemyDic, enemyPlayer).second) enemyDicList.push_back(enemyDic);
}

void RoleAI::LookForRivals() {
  feudTime += engine::Time::deltaTime();
  if (feudTime < 1.0f) return;
  feudTime = 0.0f;
  PlayerInfo* p = player.get();
  if (!p) return;
  const glm::vec3 body = Body();
  PlayerInfo* nearest = nullptr;
  float best = feudRange;
  for (engine::Collider* c : engine::Physics::OverlapSphere(body, feudRange, AnimatorStates::GetEnemy_layer(p))) {
    PlayerInfo* other = c->gameObject()->GetComponent<PlayerInfo>();
    if (!AnimatorStates::CanAttack(other) || other->mainRole || !IsGang(other->roleType)) continue;
    const float d = glm::distance(other->transform()->position(), body);
    if (d < best) {
      best = d;
      nearest = other;
    }
  }
  if (nearest) SetAttackState(nearest);
}

bool RoleAI::CanToEnemy() {
  PlayerInfo* p = player.get();
  PlayerInfo* enemy = targetPos.get();
  if (!p || !enemy || p->up || p->hitfar) return false;
  // From eye to eye (chest height for a role without a camera anchor): a ray aimed at the feet
  // would only graze the bottom of the target's capsule.
  auto eye = [](PlayerInfo* r) {
    engine::SceneObject* anchor = r->PlayerCameraRoot.get();
    return anchor ? anchor->transform()->position() : r->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
  };
  const glm::vec3 from = eye(p);
  const glm::vec3 dir = eye(enemy) - from;
  if (IsZero(dir)) return false;
  // A thin sphere rather than a ray: the physics layer's rays pass through capsules side-on.
  if (!engine::Physics::SphereCast(from, 0.02f, dir, notHit, AttackDistance(), AnimatorStates::GetEnemy_layer(p)))
    return false;
  return notHit.gameObject() == enemy->gameObject();
}

void RoleAI::MoveTaget() {
  PlayerInfo* p = player.get();
  if (!p) return;
  if (IsZero(moveTarget)) {
    p->state.move = glm::vec3(0.0f);
    return;
  }
  const float dt = engine::Time::deltaTime();
  const glm::vec3 body = Body();
  CarControllerBase* car = useCar.get();
  if (car && car->isPolice && isPolice) {
    if (facade)
      if (PlayerInfo* mp = facade->MainPlayer.get()) targ = glm::vec3(mp->transform()->position().x, body.y, mp->transform()->position().z);
    targDistence = glm::distance(body, targ);
    // Driving into a wall or a jam gets nowhere: the officer goes on on foot.
    if (car->upCar && car->playerInfo.get() == p && car->carNowSpeed < kStuckSpeed)
      stuckTime += dt;
    else
      stuckTime = 0.0f;
    if (targDistence <= kPoliceGetOut || stuckTime > kStuckTime) {
      stuckTime = 0.0f;
      car->brake = true;
      root = gameObject();
      navigator.root = gameObject();
      engine::Ref<RoleAI> me(this);
      auto down = [me] {
        if (RoleAI* ai = me.get()) ai->PoliceDown();
      };
      // The vehicle keeps a dismount call of its own beside the one every car has: hand it to
      // the one the vehicle runs.
      if (auto* cc = dynamic_cast<CarController*>(car)) {
        cc->PoliceDownCar(down);
      } else {
        car->policeAct = down;
        car->DownCarOpenDoor(AnimatorStates::DownCarState::Normal, false);
      }
      useCar.reset();
      return;
    }
  } else if (navigator.activeNav) {
    targDistence = glm::distance(body, targ);
    if (p->mainRole && p->state.inputValue != glm::vec2(0.0f)) {
      // The player took the controls back.
      moveTarget = glm::vec3(0.0f);
      upCarAct = false;
      upTime = 0.0f;
      auto back = std::move(backCommand);
      upCarCommnd = nullptr;
      backCommand = nullptr;
      if (back) back();
      return;
    }
    if (targDistence <= cornerRadius) {
      if (actCommand) actCommand();
      if (upCarCommnd) {
        upTime = 0.0f;
        upCarAct = false;
        auto act = std::move(upCarCommnd);
        upCarCommnd = nullptr;
        backCommand = nullptr;
        moveTarget = glm::vec3(0.0f);
        act();
        return;
      }
    } else if (upCarAct) {
      upTime += dt;
      if (upTime > kUpCarTimeout) {
        upTime = 0.0f;
        upCarAct = false;
        moveTarget = glm::vec3(0.0f);
        // Seated anyway, unless the car went back to the pool or was wrecked meanwhile.
        CarControllerBase* target = p->Cc.get();
        const bool carGone = !target || !target->gameObject()->activeInHierarchy() || target->carDaed;
        auto act = std::move(upCarCommnd);
        auto back = std::move(backCommand);
        upCarCommnd = nullptr;
        backCommand = nullptr;
        if (carGone) {
          if (back) back();
        } else if (act) {
          act();
        }
        p->state.move = glm::vec3(0.0f);
        return;
      }
    }
    if (collisionBarrier) {
      navigator.Update(collisionTarget);
      p->state.move = navigator.normalizedDeltaPosition * moveSpeed;
      if (!LookAround()) collisionBarrier = false;
    } else if (!LookAround()) {
      if (p->up || p->hitfar) {
        p->state.ResetState();
        return;
      }
      navigator.Update(targ);
      p->state.move = navigator.normalizedDeltaPosition * moveSpeed;
    }
    return;
  } else {
    if (!car) return;  // a driver who left its car stands until something happens
    targDistence = glm::distance(body, targ);
    if (targDistence <= carRadius && actCommand) actCommand();
  }
  direction = glm::vec3(targ.x - body.x, 0.0f, targ.z - body.z);
  const float len = glm::length(direction);
  p->state.move = len > 0.0f ? direction / len : glm::vec3(0.0f);
  if (car && !(car->isPolice && isPolice)) KeepSpeed(car);
}

void RoleAI::KeepSpeed(CarControllerBase* car) {
  auto* cc = dynamic_cast<CarController*>(car);
  PlayerInfo* p = player.get();
  engine::SceneObject* r = root.get();
  if (!cc || !p || !r) return;
  float want = cc->aiMaxSpeed;
  glm::vec3 fwd = r->transform()->forward();
  fwd.y = 0.0f;
  // Turning towards the waypoint: at a walking pace, or the car slides wide off the street.
  if (glm::length(direction) > 1e-3f && glm::length(fwd) > 1e-3f &&
      engine::Mathf::Angle(fwd, direction) > kTurningAngle)
    want = kTurnSpeed;
  // The turn at the waypoint ahead: slowing down over the last stretch before it.
  AIData* data = aIData.get();
  if (data && data->points.size() > 2) {
    const std::vector<glm::vec3>& pts = data->points;
    const glm::vec3 next = pts[static_cast<size_t>(customIndex + 1) % pts.size()];
    glm::vec3 after = next - moveTarget;
    after.y = 0.0f;
    if (glm::length(after) > 1e-3f && engine::Mathf::Angle(direction, after) > kTurningAngle) {
      const float t = std::clamp((targDistence - carRadius) / kSlowDistance, 0.0f, 1.0f);
      want = std::min(want, kTurnSpeed + (cc->aiMaxSpeed - kTurnSpeed) * t);
    }
  }
  const float speed = cc->carNowSpeed;
  cc->aiBrake = speed > want + kBrakeMargin;
  // Above the speed it wants the car rolls: it drives only while the input points ahead.
  if (speed > want) p->state.move.z = 0.0f;
}

bool RoleAI::LookAround() {
  if (upCarCommnd) return false;
  const glm::vec3 body = Body();
  if (glm::distance(body, moveTarget) <= cornerRadius) return false;
  engine::Transform* t = root ? root->transform() : transform();
  const glm::vec3 fwd = t->forward();
  const glm::vec3 centre = body + glm::vec3(0.0f, 1.0f, 0.0f) + fwd * 0.7f;
  cel = engine::Physics::OverlapBox(centre, glm::vec3(0.15f, 0.5f, 0.15f), t->rotation(), AnimatorStates::GetAround());
  if (cel.empty()) return false;
  const glm::vec3 from = body + t->up() * 0.3f;
  const glm::vec3 toward = cel.front()->transform()->position() - body;
  if (!IsZero(toward)) engine::Physics::Raycast(from, toward, hit, engine::Mathf::Infinity, AnimatorStates::GetAround());
  glm::vec3 side = glm::cross(hit.normal, glm::vec3(0.0f, 1.0f, 0.0f));
  const float len = glm::length(side);
  side = len > 0.00001f ? side / len : glm::vec3(0.0f);
  leftOrright = glm::dot(fwd, side);
  const glm::vec3 right = body + t->right();
  const glm::vec3 left = body - t->right();
  if (leftOrright > 0.0f && glm::distance(right, moveTarget) < glm::distance(left, moveTarget))
    collisionTarget = right;
  else
    collisionTarget = left;
  collisionBarrier = true;
  return true;
}

// ---- route ----

void RoleAI::SetCustomPath() {
  CustomPath = false;
  customIndex = 0;
  AIData* data = aIData.get();
  if (!data || data->points.empty()) {
    moveTarget = startPos;
    return;
  }
  const glm::vec3 body = Body();
  const std::vector<glm::vec3>& pts = data->points;
  pathDis = glm::distance(body, pts.front());
  for (size_t i = 0; i < pts.size(); ++i) {
    const float d = glm::distance(body, pts[i]);
    if (d < pathDis) {
      pathDis = d;
      customIndex = static_cast<int>(std::find(pts.begin(), pts.end(), pts[i]) - pts.begin());
    }
  }
  moveTarget = pts[static_cast<size_t>(customIndex)];
  engine::Ref<RoleAI> me(this);
  actCommand = [me] {
    if (RoleAI* ai = me.get()) ai->ChangePos();
  };
}

void RoleAI::ChangePos() {
  AIData* data = aIData.get();
  if (!data || data->points.empty()) return;
  customIndex = (customIndex + 1) % static_cast<int>(data->points.size());
  moveTarget = data->points[static_cast<size_t>(customIndex)];
}

// ---- alert, shouts, police ----

void RoleAI::SetAttackState(PlayerInfo* enemy) { CallAround(enemy); }

void RoleAI::CallAround(PlayerInfo* enemy) {
  PlayerInfo* p = player.get();
  if (!p || p->mainRole || useCar || !enemy) return;
  if (!isPolice) autoEnemy = true;
  searchTime = 0.0f;
  searchfrequency = 0.0f;
  moveTarget = enemy->transform()->position();
  targetNull = true;
  targetPos = enemy;
  if (!speakOk) return;
  using RT = AnimatorStates::RoleType;
  if (p->roleType == RT::红色_乡下人 || p->roleType == RT::灰色_平民)
    Shout(AudioManager::speak_Sound2);
  else if (p->roleType == RT::蓝色_警察)
    Shout(AudioManager::speak_Police);
  else
    Shout(AudioManager::speak_Sound1);
  speakOk = false;
}

void RoleAI::SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) {
  upCarAct = true;
  usingNav = true;
  upTime = 0.0f;
  moveTarget = mTarget;
  upCarCommnd = std::move(act);
  walkByDefault = !run;
  backCommand = std::move(back);
}

void RoleAI::SetPlice() {
  isPolice = true;
  moveTarget = glm::vec3(0.0f);
  navigator.Stop();
  autoEnemy = false;
  collisionBarrier = false;
  targetPos.reset();
  player = gameObject()->GetComponent<PlayerInfo>();
  if (PlayerInfo* p = player.get()) p->StopAttack();
  CarControllerBase* car = useCar.get();
  engine::SceneObject* carRoot = car ? car->PlayerCameraRoot.get() : nullptr;
  root = carRoot ? carRoot : gameObject();
  targ = moveTarget;
  if (facade)
    if (PlayerInfo* mp = facade->MainPlayer.get()) targ = mp->transform()->position();
  targ.y = Body().y;
  usingNav = true;
}

void RoleAI::PoliceDown() {
  autoEnemy = false;
  isPolice = true;
  usingNav = true;
  CustomPath = false;
  Shout(AudioManager::speak_Police);
  FacadeServices* f = facade ? facade : FacadeServices::Instance();
  PlayerInfo* mp = f ? f->MainPlayer.get() : nullptr;
  if (mp) moveTarget = mp->transform()->position();
  targetNull = true;
  targetPos = mp;
}

const char* RoleAI::Mode() const {
  const PlayerInfo* p = player.get();
  if (!registered_ || !p || !p->AIOff) return "idle";
  if (upCarCommnd) return "toCar";
  if (useCar) return isPolice ? "policeCar" : "driving";
  if (upWeapon) return "attacking";
  if (isPolice) return "police";
  if (autoEnemy || targetPos) return "alert";
  return IsZero(moveTarget) ? "standing" : "walking";
}

}  // namespace game
