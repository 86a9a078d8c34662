// Boarding a vehicle: the walk to its door, the seating, hands and feet on its controls, and the
// arrow to the nearest mission point.
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"

namespace game {

// Starts the walk only when the vehicle has a door point and the role has a brain; otherwise
// nothing changes. While either command is set, EndVehicleWalk counts the walk as unfinished and
// drops Cc if the role dies or is set up again.
void PlayerInfo::OnUpCar() {
  CarControllerBase* car = Cc.get();
  RoleAIBase* brain = roleAi.get();
  engine::SceneObject* door = car ? car->readyUpCarPos.get() : nullptr;
  if (!door || !brain) return;
  // The callbacks hold a Ref and test it when they run, so a walk that ends after the role is gone
  // does nothing.
  engine::Ref<PlayerInfo> self(this);
  actCommand = [self] {
    if (PlayerInfo* p = self.get()) p->UpCar();
  };
  backCommand = [self] {
    if (PlayerInfo* p = self.get()) p->OnStopUPCar();
  };
  brain->SetNav(door->transform()->position(), true, actCommand, backCommand);
  if (mainRole) AIOff = true;
}

// Runs on arrival: steering stops first, then the role is fixed to the door, and only then does
// the vehicle start its own boarding step.
void PlayerInfo::UpCar() {
  if (mainRole) AIOff = false;
  if (RoleAIBase* brain = roleAi.get()) brain->moveTarget = glm::vec3(0.0f);
  state.move = glm::vec3(0.0f);
  CarControllerBase* car = Cc.get();
  if (!car) return;
  if (engine::SceneObject* door = car->readyUpCarPos.get()) {
    engine::Transform* d = door->transform();
    engine::SceneObject* root = rootTransform ? rootTransform.get() : gameObject();
    root->transform()->SetParent(d, false);
    root->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
    // The role can have moved away from its root while walking, so it is set to the door's world
    // pose as well as the root.
    transform()->SetPositionAndRotation(d->position(), d->rotation());
  }
  ClosePuppet();
  if (engine::Animator* a = Anim.get()) {
    a->SetBool(AnimatorStates::GetOut, false);
    a->SetBool(AnimatorStates::GetIn, true);
    a->CrossFadeInFixedTime("GetInVehicle", 0.0f);
    a->SetInteger(AnimatorStates::CarType, car->CarType);
  }
  if (car->atInCar) {
    // Someone sits inside: they are thrown out and this role takes the seat.
    car->forceRole = this;
    car->GetOutCar(AnimatorStates::DownCarState::FoceOut);
  } else {
    car->UpCarOpenDoor(this);
  }
  // As a kinematic trigger the role neither collides with the vehicle nor is pushed by physics,
  // and simply follows its parent.
  if (engine::Collider* c = RoleCollider.get()) c->SetIsTrigger(true);
  if (engine::Rigidbody* body = Rgbody.get()) body->SetIsKinematic(true);
  // Clearing both marks the walk as completed. EndVehicleWalk then leaves Cc alone, and Die can
  // still call RoleDownCar on it.
  actCommand = nullptr;
  backCommand = nullptr;
}

// Unlike UpCar, giving up also lets go of Cc, since the role never reached the vehicle.
void PlayerInfo::OnStopUPCar() {
  actCommand = nullptr;
  backCommand = nullptr;
  Cc.reset();
  if (PlayerController* pc = PlayerC.get()) pc->isCar = false;
  if (mainRole) AIOff = false;
  if (RoleAIBase* brain = roleAi.get()) brain->moveTarget = glm::vec3(0.0f);
  state.move = glm::vec3(0.0f);
}

// ---- hands and feet on the controls ----

void PlayerInfo::IKOff(bool OffOn) {
  // The flag reads the other way round: true turns the limb placement on, and OnIK works only
  // while ikOff is true.
  engine::Animator* a = Anim.get();
  if (OffOn) {
    if (a) a->SetLayerWeight(2, 1.0f);
    ikOff = true;
  } else {
    ikOff = false;
    if (a) a->SetLayerWeight(2, 0.0f);
  }
}

void PlayerInfo::UpCarIk() {
  if (CarControllerBase* car = Cc.get())
    if (engine::SceneObject* seat = car->sit.get()) {
      engine::Transform* t = transform();
      // The world pose comes first because the offset below is added to the resulting local
      // position, along the parent's axes: local (0.15, 0.9, 0) becomes (0, 0.4, 0).
      t->SetPositionAndRotation(seat->transform()->position(), seat->transform()->rotation());
      // Into the seat: a little to the left and down onto the cushion.
      t->SetLocalPosition(t->localPosition() + glm::vec3(-0.15f, -0.5f, 0.0f));
    }
  IKOff(true);
}

void PlayerInfo::DownCarIk() {
  IKOff(false);
  state.ResetState();
}

void PlayerInfo::OnIK() {
  if (!ikOff) return;
  engine::Animator* a = Anim.get();
  CarControllerBase* car = Cc.get();
  if (!a || !car) return;
  using engine::AvatarIKGoal;
  // A control point the vehicle lacks leaves that limb's goal and weight untouched.
  auto place = [a](AvatarIKGoal goal, const engine::Ref<engine::SceneObject>& point, bool rotation) {
    engine::SceneObject* p = point.get();
    if (!p) return;
    a->SetIKPosition(goal, p->transform()->position());
    a->SetIKPositionWeight(goal, 1.0f);
    if (!rotation) return;
    a->SetIKRotation(goal, p->transform()->rotation());
    a->SetIKRotationWeight(goal, 1.0f);
  };
  place(AvatarIKGoal::LeftHand, car->leftHand, true);
  place(AvatarIKGoal::RightHand, car->rightHand, false);
  place(AvatarIKGoal::LeftFoot, car->foot1, false);
  place(AvatarIKGoal::RightFoot, car->foot2, false);
}

// ---- the mission arrow ----

void PlayerInfo::TaskQuestArrow() {
  FacadeServices* f = Facade();
  engine::SceneObject* arrow = QuestArrow.get();
  if (!mainRole || !arrow || !f || f->allActTask.empty()) return;
  // Starting empty makes the first active point win whatever pathDis held from the last search.
  // With distances 40, 25 and 25, the second point is kept.
  actTask.reset();
  const glm::vec3 here = transform()->position();
  for (const engine::Ref<ActTaskBase>& point : f->allActTask) {
    ActTaskBase* p = point.get();
    if (!p || !p->gameObject()->activeInHierarchy()) continue;
    const float d = glm::distance(here, p->transform()->position());
    // Strictly nearer: on a tie the earlier point keeps the arrow.
    if (!actTask || d < pathDis) {
      actTask = p;
      pathDis = d;
    }
  }
  // With no active point left actTask stays empty, which hides the arrow.
  arrow->SetActive(static_cast<bool>(actTask));
}

}  // namespace game
