#pragma once

namespace game {

class PlayerInfo;
class UImanage;
class UserData;

// The upgrade page: skill points spent on the eight attributes, and the page's experience and
// level readout.
class UpgradeMenu {
 public:
  // The attribute value after a point raised its level to `level`: value x (1 + 0.2 x level),
  // rounded halves to even. The growth compounds, so the value saturates at the largest int
  // instead of wrapping negative (past some 17 points).
  static int Grow(int value, int level);
  // One point into attribute `index` (0..7, see UImanage::AddSp). False, changing nothing, with
  // no points left; an index outside 0..7 still costs the point. The hero (when given) takes the
  // new maximum health, regeneration or power.
  static bool AddSp(UserData& d, PlayerInfo* hero, int index);
  // The level of attribute `index`, or null for an index outside 0..7.
  static int* Level(UserData& d, int index);
  // Level text, needed experience, the experience slider and text, then UpdateSd.
  static void Fill(UImanage& ui, const UserData& d);
  // The unspent points text and each attribute slider at its level.
  static void UpdateSd(UImanage& ui, const UserData& d);
};

}  // namespace game
