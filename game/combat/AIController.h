#pragma once
#include "engine/core/Ref.h"
#include "game/character/AIControllerBase.h"

namespace game {

class PlayerInfo;

// A role's automatic gunner: a plain object the role owns.
class AIController : public AIControllerBase {
 public:
  AIController();
  ~AIController() override;

  engine::Ref<PlayerInfo> player;

  void Init(PlayerInfo* p) override;
  void CloseAi() override;
  void SetSearchEnemy() override;
  void OnUpdate() override;
};

}  // namespace game
