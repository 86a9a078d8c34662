#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace content {

// Who a character looks like: the player or one of the seven colour groups of the city.
enum class HumanoidLook { Player, Rednecks, Police, Thugs, Soldiers, Civilians, Bandits, Mafia, Count };

enum class Headgear { None, Cap, PoliceCap, Helmet, Bandana, Beanie, Fedora };

struct HumanoidPalette {
  glm::vec3 skin, hair, shirt, sleeve, trousers, shoes, hat;
  Headgear headgear;
};

class HumanoidLooks {
 public:
  static const HumanoidPalette& Palette(HumanoidLook look);
  static std::string_view Name(HumanoidLook look);  // "player", "rednecks", ...
  // The look of a role's colour group (0 the player, 1 rednecks ... 7 mafia); civilians otherwise.
  static HumanoidLook ForRoleType(int roleType);
  static constexpr int kCount = static_cast<int>(HumanoidLook::Count);
};

}  // namespace content
