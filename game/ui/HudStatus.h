#pragma once
#include <string>

namespace game {

class FacadeServices;
class UImanage;
class UserData;

// The HUD's status tick, run by the facade once a second: the bars, the money, the level-up and
// the save of the progress, in that order. The save at the end is what keeps the player's gains
// when the game is closed in any way (a kill loses at most the second since the last tick).
class HudStatus {
 public:
  // Experience needed to leave a level: 655 at level 1, 1276 at level 2.
  static int NeededExperience(int leave);
  // A percentage as a bar's fill: the nearest whole percent (halves to even) over 100.
  static float Fill(float percent);
  // The floating text of a level-up to `newLevel`.
  static std::string LevelUpText(int newLevel);

  // Whether the two hold the same stored progress (every field the save text is made of).
  static bool SameStored(const UserData& a, const UserData& b);

  // The tick. Nothing happens (and nothing is saved) without the player's role or the menus.
  static void RoleUIUPdate(FacadeServices& facade, UImanage* ui);
};

}  // namespace game
