#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "game/character/RoleAIBase.h"

namespace game {

// The walk to a vehicle's door for a role that has no brain of its own (the player): it steers the
// role's input record straight to the door spot, coming round the vehicle's side first when the
// role starts behind or in front of it, runs act on arrival and back when the player takes the
// controls (a movement key or the joystick) or the walk cannot get there.
class DoorWalk : public RoleAIBase {
 public:
  float arriveDistance = 0.5f;  // metres from the door spot that count as there
  float giveUpTime = 10.0f;     // seconds before a walk that gets nowhere is given up

  void ResetRoleAi() override;
  void CloseAi() override;
  void CallAround(PlayerInfo* enemy) override;
  void SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) override;
  void Update() override;

  bool walking() const { return walking_; }

 private:
  void Finish(bool arrived);

  glm::vec3 target_{0.0f};
  bool run_ = false;
  bool walking_ = false;
  float time_ = 0.0f;
  std::function<void()> act_, back_;
};

}  // namespace game
