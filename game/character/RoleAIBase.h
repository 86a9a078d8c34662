#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CarControllerBase;
class PlayerInfo;

// A role's brain as its role reaches it: who it drives, its restart on every set-up, its shutdown
// when the role ends, the call to join a fight, and the walk to a vehicle's door (the player has a
// brain for that walk too). The brain itself is the ai library's RoleAI, which sits above the role
// in the game's stack.
class RoleAIBase : public engine::Component {
 public:
  RoleAIBase();
  ~RoleAIBase() override;

  engine::Ref<PlayerInfo> player;
  glm::vec3 moveTarget{0.0f};  // where the role wants to go; exactly zero means nowhere
  bool upWeapon = false;       // the role has its weapon raised
  glm::vec3 direction{0.0f};   // level direction towards the brain's target: what a vehicle it drives steers by
  engine::Ref<CarControllerBase> useCar;  // the vehicle the brain drives, cleared when the role gets out

  virtual void ResetRoleAi() = 0;
  virtual void CloseAi() = 0;
  // Join the fight against enemy (an ally was hurt by it).
  virtual void CallAround(PlayerInfo* enemy) = 0;
  // Walks the role to mTarget (running when run is set); act on arrival, back when the walk is
  // given up (the player takes the controls back).
  virtual void SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) = 0;
  // Seated at the wheel: start driving the brain's route. A brain that never drives does nothing.
  virtual void SetCustomPath() {}
  // Turn on enemy (it ran this role over). A brain that never fights back does nothing.
  virtual void SetAttackState(PlayerInfo* enemy) { (void)enemy; }
};

}  // namespace game
