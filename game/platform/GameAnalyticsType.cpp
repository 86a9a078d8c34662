/*
 * Turns an analytics event kind into its text name, by a switch for the level events and by
 * arithmetic for the numbered run after them.
 */
#include "game/platform/GameAnalyticsType.h"

namespace game {

std::string GameAnalyticsTypeName(GameAnalyticsType type) {
  int n = static_cast<int>(type);
  switch (type) {
    case GameAnalyticsType::level_start_count:
      return "level_start_count";
    case GameAnalyticsType::level_pass_count:
      return "level_pass_count";
    case GameAnalyticsType::level_over_count:
      return "level_over_count";
    case GameAnalyticsType::level_revive1_count:
      return "level_revive1_count";
    case GameAnalyticsType::level_revive2_count:
      return "level_revive2_count";
    default:
      break;
  }
  if (n >= 6 && n <= 17) {
    // The run starts at 6, so 6 gives "A01", 14 gives "A09" and 17 gives "A12".
    int k = n - 5;
    return std::string("A") + (k < 10 ? "0" : "") + std::to_string(k);
  }
  return {};
}

}  // namespace game
