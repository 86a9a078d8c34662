#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerInfo;

// A role's behaviour component (its brain) as the role sees it; the AI library's RoleAI fills
// it in. The player has one too: it walks the player to a vehicle's door.
class RoleAIBase : public engine::Component {
 public:
  RoleAIBase();
  ~RoleAIBase() override;

  engine::Ref<PlayerInfo> player;
  glm::vec3 moveTarget{0.0f};  // where the role wants to go; exactly zero means nowhere
  bool upWeapon = false;       // the role has its weapon raised

  // Walks the role to mTarget (running when run is set); act on arrival, back when the walk is
  // given up (the player takes the controls back).
  virtual void SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) = 0;
};

}  // namespace game
