#pragma once
#include "game/core/IUpdate.h"

namespace game {

class PlayerInfo;

// A role's automatic gunner as the role drives it: a plain object the role owns, bound to its
// owner at every set-up, searching and aiming while the owner attacks. The gunner itself (target
// search and aim) is the combat library's AIController, which sits above the role in the game's
// stack.
class AIControllerBase : public IUpdate {
 public:
  ~AIControllerBase() override;

  bool attackEnemy = false;  // searching and aiming are on: the owner attacks

  // Binds the gunner to its owner (again at every set-up of the role).
  virtual void Init(PlayerInfo* p) = 0;
  // Leaves the frame registry.
  virtual void CloseAi() = 0;
  // Starts searching at once (the owner readies its weapon).
  virtual void SetSearchEnemy() = 0;
};

}  // namespace game
