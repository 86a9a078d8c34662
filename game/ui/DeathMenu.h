#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class UImanage;

// The death panel and the automatic respawn: 2 s after the panel shows, the player stands at the
// facade's respawn pose and pays the fee; 3 s later the panel goes and the player lives again
// with full health. The panel does not pause the game.
class DeathMenu {
 public:
  static constexpr float kBeforeMove = 2.0f;
  static constexpr float kBeforeRevive = 3.0f;
  static constexpr int kFee = 200;
  static inline const std::string kFeeText = "扣除现金-200";

  static void ShowDeadPanle(UImanage& ui);
  // The fee: taken only from more cash than the fee. True when it was taken.
  static bool TakeFee(int& moneys);
  // The timed routine, run on the menus component.
  static engine::Routine ResetPos(engine::Ref<UImanage> ui);
};

}  // namespace game
