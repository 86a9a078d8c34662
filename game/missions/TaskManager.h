#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class Collider;
}

namespace game {

class ActTask;
class FacadeServices;
class PlayerInfo;
class TaskDialog;

// A mission giver: a trigger zone with an ordered chain of missions described by parallel arrays
// (one entry per mission). Walking into the zone opens the dialogue of the current mission;
// accepting starts it, and the giver tracks it until it pays and the next mission is offered, runs
// out of time, or is cancelled from the quest list. Running missions live in the saved progress's
// three lists, keyed by title, so a restart picks them up again.
class TaskManager : public engine::Component, public IUpdate {
 public:
  using TaskType = AnimatorStates::TaskType;
  using TaskProp = AnimatorStates::TaskProp;
  using RoleType = AnimatorStates::RoleType;
  using CarIndex = AnimatorStates::CarIndex;

  TaskManager();
  ~TaskManager() override;

  // ---- one entry per mission (index = mission index) ----
  std::vector<TaskType> taskType;
  std::vector<CarIndex> car;         // model to deliver (type 3)
  std::vector<RoleType> roleType;    // group whose deaths count (types 1 and 4)
  std::vector<int> leavel;           // goal: points, kills, stars, cars or items
  std::vector<engine::Ref<engine::SceneObject>> movePos;  // the giver's points, shared by its missions
  std::vector<int> movePosIndex;     // first point in movePos of a type 0 mission
  std::vector<std::string> titleMessages;  // title; the mission's identity in the save and quest list
  std::vector<std::string> messages;       // dialogue lines separated by "^"
  std::vector<int> moneys;                 // cash reward
  std::vector<TaskProp> taskProps;         // item collected (type 4)
  std::vector<float> taskTime;             // time limit in seconds (type 4)

  std::string npcName = "npc";
  engine::Ref<engine::SceneObject> taskObj;     // marker shown while a mission can be taken
  engine::Ref<engine::Collider> taskCollider;   // the zone; the own collider when the scene sets none
  int nowTaskIndex = 0;
  int nowLeavel = 0;
  bool star = false;           // a wanted-level mission is running
  bool timePropsTask = false;  // a timed collection mission is running
  engine::Ref<FacadeServices> facade;
  engine::Ref<TaskDialog> taskDialog;
  bool taskEnter = false;  // something is inside the zone; blocks reopening the dialogue
  engine::Ref<PlayerInfo> player;
  engine::Ref<ActTask> actTask;                  // the point shown now
  std::vector<engine::Ref<ActTask>> actTaskList; // the current mission's points, in order
  int k = 0;
  float tTime = 0.0f;  // seconds gone in a timed mission

  // Start-up by the facade: hides the points, registers for frames and restores a saved mission.
  void SetTask();
  void TaskInit();
  void HiddenTask();
  void ShowTask();
  void AcceptTask();
  void TaskContinue();
  // A role of group rType was killed by the player.
  void TaskContinue2(RoleType rType);
  void TaskOver();
  // Completion one second from now.
  void DotimeTaskOver();
  // The mission was cancelled from the quest list: every running check stops and the giver offers
  // the same mission again.
  void CancelTask();
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // ---- reading ----
  int MissionCount() const { return static_cast<int>(titleMessages.size()); }
  TaskType TypeOf(int m) const;
  int GoalOf(int m) const;
  std::string TitleOf(int m) const;
  // The current mission is in the saved list of running missions.
  bool Running() const;
  // The current mission's progress as a player counts it: points reached, kills, stars, cars
  // delivered or items found.
  int Progress() const;
  // Seconds left in a timed mission; negative for the other kinds.
  float TimeLeft() const;
  // Where the giver stands (its zone's centre).
  glm::vec3 Position() const;

 private:
  void ShowText(const glm::vec3& at, const std::string& text, float seconds);
  glm::vec3 PlayerPosition() const;
  // Restores the running mission saved under this title, if it is one of this giver's.
  void Restore(const std::string& title, const std::string& savedStep, const std::string& savedIndex);
  void HideAllPoints();
  bool setUp_ = false;
};

}  // namespace game
