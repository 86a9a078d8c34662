/*
 * Picks a target for an attacking role and turns the role towards it. Init registers the gunner
 * for updates and SetSearchEnemy arms it; from then on OnUpdate runs SearchEnemy at intervals,
 * which leaves its choice in targetPos, copies that position into targ and lets Turn swing the
 * owner round. When the main role has no target and no melee weapon in hand, AimAtCrosshair
 * supplies targ instead. CloseAi or the destructor takes the gunner off the update list.
 */
#include "game/combat/AIController.h"

#include <algorithm>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/combat/Weapon.h"
#include "game/core/FacadeServices.h"

namespace game {

AIController::AIController() = default;

AIController::~AIController() {
  // The registry holds the gunner by a plain pointer: it must not outlive its entry.
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

FacadeServices* AIController::Facade() {
  // Init may have found no services, so each call tries again while the reference is empty.
  if (!facade) facade = FacadeServices::Instance();
  return facade.get();
}

void AIController::Init(PlayerInfo* p) {
  player = p;
  enemyLayer = AnimatorStates::GetEnemy_layer(p);
  facade = FacadeServices::Instance();
  if (FacadeServices* f = facade.get()) f->AddUpdate(this);
  viewAngle = p && p->mainRole ? 90.0f : 360.0f;
  if (p && p->mainRole && !attackTag) attackTag = p->scene()->CreateObject("attackTag");
  attackEnemy = false;
  targetPos.reset();
}

void AIController::CloseAi() {
  if (FacadeServices* f = facade.get()) f->RemoveUpdate(this);
}

void AIController::SetSearchEnemy() {
  attackEnemy = true;
  // One frame's time on top exceeds the 0.5 limit in OnUpdate, so the first search comes at once
  // rather than half a second later.
  seachTime = 0.5f;
}

bool AIController::SearchEnemy() {
  PlayerInfo* owner = player.get();
  if (!owner) return false;
  WeaponBase* now = owner->NowWeapon.get();
  engine::Camera* cam = engine::Camera::main();
  const bool main = owner->mainRole;
  searchDistance = now ? now->weaponDetail.searchDistance : 0.0f;
  FacadeServices* f = Facade();
  // The main role searches from the camera instead of from its own position, so the reach grows by
  // the camera's distance: 20 with a distance of 4 makes 24.
  if (main && f)
    if (CameraFraming* framing = f->ct.get()) searchDistance += framing->CameraDistance;
  const glm::vec3 centre = main && cam ? cam->transform()->position() : owner->transform()->position();
  cel = engine::Physics::OverlapSphere(centre, searchDistance, enemyLayer);
  // Cleared before the early returns, so a search that finds nobody also drops the earlier target.
  targetPos.reset();
  if (cel.empty()) return false;
  enemyPosDic.clear();
  enemyDicList.clear();
  const bool ranged = now && !now->nearAttack;
  const glm::vec3 axis = main && ranged && cam ? cam->transform()->forward() : owner->transform()->forward();
  for (engine::Collider* c : cel) {
    PlayerInfo* role = c->gameObject()->GetComponent<PlayerInfo>();
    if (!role || role == owner || !AnimatorStates::CanAttack(role)) continue;
    enemyPlayer = role;
    const glm::vec3 d = role->transform()->position() - centre;
    // viewAngle is the full cone, so 90 admits up to 45 degrees either side of axis. The sphere
    // also reports colliders that merely reach into it; the length test wants the role's own
    // position within reach.
    if (Weapon::ConeAngle(d, axis) > viewAngle / 2.0f || glm::length(d) > searchDistance) continue;
    // Candidates are ranked by distance from the owner, not from centre, which may be the camera.
    enemyDic = glm::distance(c->gameObject()->transform()->position(), owner->transform()->position());
    // Two at exactly the same distance: the first one listed keeps the place.
    if (enemyPosDic.count(enemyDic)) continue;
    enemyPosDic[enemyDic] = role;
    enemyDicList.push_back(enemyDic);
  }
  if (enemyDicList.empty()) return false;
  std::sort(enemyDicList.begin(), enemyDicList.end());
  // The sorted list holds the very keys of the map, so its front finds the nearest role.
  targetPos = enemyPosDic[enemyDicList.front()];
  return true;
}

void AIController::OnceSearchEnemy() {
  PlayerInfo* owner = player.get();
  if (!SearchEnemy() || !owner) return;
  engine::Transform* t = owner->transform();
  targ = targetPos->transform()->position();
  // Levelled to the owner's height so that the owner turns without tilting.
  targ.y = t->position().y;
  SetFacing(owner, engine::Mathf::LookRotation(targ - t->position()));
}

void AIController::SetFacing(PlayerInfo* role, const glm::quat& rotation) {
  if (!role) return;
  role->transform()->SetRotation(rotation);
  if (engine::Rigidbody* body = role->Rgbody.get()) body->MoveRotation(rotation);
}

void AIController::OnUpdate() {
  PlayerInfo* owner = player.get();
  if (!attackEnemy || !owner) return;
  const float dt = engine::Time::deltaTime();
  seachTime += dt;
  if (seachTime > 0.5f) {
    SearchEnemy();
    seachTime = 0.0f;
  }
  FacadeServices* f = Facade();
  engine::Transform* t = owner->transform();
  WeaponBase* now = owner->NowWeapon.get();
  PlayerInfo* target = targetPos.get();
  engine::SceneObject* targetRoot = target ? target->PlayerCameraRoot.get() : nullptr;
  // A melee weapon without a target leaves the owner's heading alone and does not go on to the
  // crosshair aim below.
  if (now && now->nearAttack) {
    if (!target) {
      if (owner->mainRole && f) f->ResetCrosshair();
      return;
    }
    if (owner->mainRole && f) f->MoveCrosshair(targetRoot ? targetRoot->transform() : target->transform());
    targ = target->transform()->position();
    targ.y = t->position().y;
    Turn(dt);
    return;
  }
  if (target) {
    if (owner->mainRole) {
      if (f) f->MoveCrosshair(targetRoot ? targetRoot->transform() : target->transform());
      if (engine::AimIK* aim = owner->aimSolver.get()) {
        aim->SetEnabled(true);
        aim->target = targetRoot ? targetRoot : target->gameObject();
      }
    }
    targ = target->transform()->position();
  } else if (owner->mainRole) {
    if (f) f->ResetCrosshair();
    AimAtCrosshair();
  }
  // With no target, a role other than the main one still has the last targ here and may go on
  // turning to that place.
  targ.y = t->position().y;
  const glm::vec3 d = targ - t->position();
  const glm::vec3 e = engine::Mathf::EulerAngles(engine::Mathf::Euler(d));
  if (glm::dot(e, e) <= 1.0f) return;
  Turn(dt);
}

void AIController::AimAtCrosshair() {
  PlayerInfo* owner = player.get();
  engine::Camera* cam = engine::Camera::main();
  if (!owner || !cam) return;
  // The crosshair sits at the middle of the screen.
  const glm::vec3 screen(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0.0f);
  ray = cam->ScreenPointToRay(screen);
  engine::SceneObject* marker = attackTag.get();
  if (!marker) return;
  hit = engine::RaycastHit{};
  if (engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Mathf::Infinity, AnimatorStates::GetCrosshair()))
    marker->transform()->SetPosition(hit.point);
  else
    // Nothing under the crosshair: a point far out along the view, from where the camera is.
    marker->transform()->SetPosition(cam->transform()->position() + cam->transform()->forward() * 500.0f);
  if (engine::AimIK* aim = owner->aimSolver.get()) {
    aim->SetEnabled(true);
    aim->target = marker;
  }
  targ = marker->transform()->position();
}

void AIController::Turn(float dt) {
  PlayerInfo* owner = player.get();
  if (!owner) return;
  engine::Transform* t = owner->transform();
  const glm::quat look = engine::Mathf::LookRotation(targ - t->position());
  if (engine::Mathf::Angle(look, t->rotation()) <= 1.0f) return;
  // Slerp covers a share of the remaining angle: at dt 0.02 the share is 0.1, so 30 degrees left
  // shrink by 3, and the turn slows as it closes.
  SetFacing(owner, engine::Mathf::Slerp(t->rotation(), look, dt * 5.0f));
}

}  // namespace game
