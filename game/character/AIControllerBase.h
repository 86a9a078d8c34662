#pragma once
#include "engine/core/Component.h"

namespace game {

class PlayerInfo;

// A role's automatic gunner (the target search and aim of its weapons) as the role sees it; the
// combat library's AIController fills it in.
class AIControllerBase : public engine::Component {
 public:
  AIControllerBase();
  ~AIControllerBase() override;

  bool attackEnemy = false;  // searching and aiming are on: the owner attacks

  // Binds the gunner to its owner.
  virtual void Init(PlayerInfo* p) = 0;
  // Starts searching at once (the owner readies its weapon).
  virtual void SetSearchEnemy() = 0;
};

}  // namespace game
