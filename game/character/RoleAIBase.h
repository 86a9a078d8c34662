#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerInfo;

// A computer character's brain as its role reaches it: who it drives, its restart on every
// set-up, its shutdown when the role ends, and the call to join a fight. The brain itself is the
// ai library's RoleAI, which sits above the role in the game's stack.
class RoleAIBase : public engine::Component {
 public:
  RoleAIBase();
  ~RoleAIBase() override;

  engine::Ref<PlayerInfo> player;

  virtual void ResetRoleAi() = 0;
  virtual void CloseAi() = 0;
  // Join the fight against enemy (an ally was hurt by it).
  virtual void CallAround(PlayerInfo* enemy) = 0;
};

}  // namespace game
