#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/character/ActTaskBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class Collider;
class TextMesh;
}  // namespace engine

namespace game {

class CarControllerBase;
class PlayerInfo;
class TaskManager;

// A mission point in the world: a trigger zone with a floating label. A move point (type 0) is one
// step of a go-to mission and is touched by the player's character; a delivery point (type 3)
// takes in cars of the model its giver asks for. Any other type leaves the point inert.
class ActTask : public ActTaskBase, public IUpdate {
 public:
  ActTask();
  ~ActTask() override;

  AnimatorStates::TaskType taskType = AnimatorStates::TaskType::目标点移动;
  AnimatorStates::CarIndex car = AnimatorStates::CarIndex::Ferrari;  // model taken in (type 3)
  int leavel = 0;     // the mission's goal, set by the giver
  // Move point: its 1-based place in the mission. Delivery point: cars delivered so far.
  int nowLeavel = 0;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<engine::TextMesh> textMesh;
  engine::Ref<engine::SceneObject> textObj;  // the label's object, turned to the camera
  bool taskEnter = false;  // a delivered car is being taken away; other cars wait
  engine::Ref<CarControllerBase> carController;
  engine::Ref<PlayerInfo> playerInfo;

  void Start() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  // The delivered car is gone: the point takes the next one.
  void TaskEnterOk();
  void SetLabel(const std::string& text);
  std::string Label() const;
  // Shown: part of a running mission.
  bool Shown() const;
};

}  // namespace game
