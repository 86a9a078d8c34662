#pragma once
#include <cstddef>
#include <vector>

#include "game/core/AnimatorStates.h"

namespace engine {
class Scene;
}

namespace game {
class UImanage;
}

namespace content {

// The gun shop's goods in the city's shop building: a weapon model and an ammunition box for every
// weapon on sale, on the racks behind the counter, each a WeaponItem; the two shop views (camera
// pose and display spot on the counter) and the zone that shows the shop buttons, bound to the
// menus. The city gives the places (the markers under "Shop"); a scene without them has no shop.
class ShopScenery {
 public:
  static constexpr const char* kShop = "Shop";
  // Each rack marker holds this many items, one above the other, kRoundLift metres apart.
  static constexpr size_t kRackRounds = 2;
  static constexpr float kRoundLift = 1.6f;

  // What is on sale, in list order.
  static const std::vector<game::AnimatorStates::WeaponType>& Ranged();
  static const std::vector<game::AnimatorStates::WeaponType>& Melee();

  // False when the scene has no shop markers.
  static bool Build(engine::Scene& s, game::UImanage& ui);
};

}  // namespace content
