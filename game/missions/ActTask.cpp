/*
 * Carries a mission point from contact to report: the facade's updates turn its label to the
 * camera, and trigger contacts move the mission on. A contact counts when it comes from the main
 * player's character or from a matching car that player drives. The point then tells its giver
 * TaskContinue while steps remain, or TaskOver at the goal. A delivery that leaves more to do sets
 * taskEnter, which blocks further contacts until the car's callback reaches TaskEnterOk.
 */
#include "game/missions/ActTask.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/missions/TaskManager.h"

namespace game {

ActTask::ActTask() = default;
ActTask::~ActTask() = default;

void ActTask::Start() {
  if (FacadeServices* f = FacadeServices::Instance()) f->AddUpdate(this);
}

void ActTask::OnDestroy() {
  if (FacadeServices* f = FacadeServices::Instance()) f->RemoveUpdate(this);
}

void ActTask::OnUpdate() {
  engine::SceneObject* label = textObj.get();
  engine::Camera* cam = label ? engine::Camera::main() : nullptr;
  if (cam && label->activeInHierarchy()) label->transform()->LookAt(cam->transform()->position());
}

bool ActTask::Shown() const { return gameObject()->activeInHierarchy(); }

void ActTask::SetLabel(const std::string& text) {
  if (engine::TextMesh* t = textMesh.get()) t->text = text;
}

std::string ActTask::Label() const {
  engine::TextMesh* t = textMesh.get();
  return t ? t->text : std::string();
}

void ActTask::TaskEnterOk() { taskEnter = false; }

void ActTask::OnTriggerEnter(engine::Collider* other) {
  if (taskEnter || !other) return;
  FacadeServices* f = FacadeServices::Instance();
  TaskManager* giver = taskManager.get();
  if (!f || !giver) return;
  PlayerInfo* player = f->MainPlayer.get();
  engine::SceneObject* hit = other->gameObject();
  if (taskType == AnimatorStates::TaskType::目标点移动) {
    PlayerInfo* p = hit->GetComponentInParent<PlayerInfo>(true);
    if (!p || p != player) return;
    playerInfo = p;
    // With leavel 3, points 1 and 2 continue the mission and point 3 ends it; each hides itself
    // once reached.
    if (nowLeavel < leavel) {
      giver->TaskContinue();
      f->PlayUiSound("ui/hp");
      f->ShowTextUi(p->transform()->position(), "请向下一个点移动", 3.5f);
      gameObject()->SetActive(false);
    } else {
      gameObject()->SetActive(false);
      giver->TaskOver();
    }
    return;
  }
  if (taskType != AnimatorStates::TaskType::驾车到指定点) return;
  CarControllerBase* c = hit->GetComponentInParent<CarControllerBase>(true);
  if (!c || c->cartype != car || c->carDaed) return;
  // Only the car the player brings: traffic of the same model passing by is not a delivery.
  PlayerInfo* driver = c->playerInfo.get();
  if (!player || driver != player || !c->upCar) return;
  carController = c;
  // Counted before the goal is tested: with leavel 3 the first car gives 1 and the text reports 2
  // left, while the third gives 3 and ends the mission.
  nowLeavel += 1;
  engine::Ref<ActTask> self(this);
  // Set before the car goes: a car that leaves at once calls back inside TaskDownCar.
  const bool more = nowLeavel < leavel;
  if (more) taskEnter = true;
  // The car may call back after this point is gone, hence the Ref checked inside.
  c->TaskDownCar([self] {
    if (ActTask* a = self.get()) a->TaskEnterOk();
  });
  if (more) {
    giver->TaskContinue();
    f->PlayUiSound("ui/hp");
    f->ShowTextUi(transform()->position(), "还差" + std::to_string(leavel - nowLeavel) + "辆车辆", 3.5f);
  } else {
    gameObject()->SetActive(false);
    giver->TaskOver();
  }
}

}  // namespace game
