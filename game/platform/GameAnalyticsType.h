#pragma once
#include <string>

namespace game {

// Analytics event kinds; the numbers are part of the values sent to the host.
enum class GameAnalyticsType {
  level_start_count = 1,
  level_pass_count = 2,
  level_over_count = 3,
  level_revive1_count = 4,
  level_revive2_count = 5,
  A01 = 6,
  A02,
  A03,
  A04,
  A05,
  A06,
  A07,
  A08,
  A09,
  A10,
  A11,
  A12,
};

// The member's name as written above ("level_start_count", "A03"); empty for other values.
std::string GameAnalyticsTypeName(GameAnalyticsType type);

}  // namespace game
