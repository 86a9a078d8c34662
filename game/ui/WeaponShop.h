#pragma once
#include <string>

namespace game {

class UImanage;
class WeaponItem;

// The shop's pages on the menus component: the ranged and the melee list, one weapon at a time
// on the display spot under a fixed camera, paging, buying and closing.
class WeaponShop {
 public:
  static inline const std::string kNoMoney = "钱不够";
  static inline const std::string kOwned = "已购买，无须重复购买";
  static constexpr float kMessageSeconds = 8.0f;

  // The item on show on the open list (null with the shop closed or the list empty).
  static WeaponItem* Current(UImanage& ui);
  static void OpenFarShop(UImanage& ui);
  static void OpenNearShop(UImanage& ui);
  // +1 next, -1 previous, wrapping.
  static void Page(UImanage& ui, int step);
  // What the purchase did: "bought", "noMoney", "owned" (a melee weapon bought before), "closed".
  static std::string BuyWeapon(UImanage& ui);
  static void CloseShop(UImanage& ui);
  static void SetWeaponUiText(UImanage& ui);
};

}  // namespace game
