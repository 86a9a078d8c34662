#pragma once

namespace game {

// The balance sheet of every weapon type, filled into AnimatorStates::weaponSearch.
class WeaponCatalogue {
 public:
  // Adds the 28 rows. A later scene set-up finds the catalogue filled and leaves it as it is;
  // returns whether this call filled it.
  static bool Fill();
  // Empties the catalogue so tests in one process start from nothing.
  static void Reset();
};

}  // namespace game
