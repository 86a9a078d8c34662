#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace content {

// What the HUD brings to the engine: the floating-text template "Prefab/showText" the pool lends,
// the "hud" part of the "ui" dump section, and the console command "hud".
class HudContent {
 public:
  static constexpr const char* kTextTemplate = "Prefab/showText";

  static void Register(engine::Engine& e);

  // "buttons": every shown action button (object name, "kind" and "kindValue" of its SkillList,
  // "rect" as fractions of the screen, "pressed", "cooling", "fill"); "weaponButton" the same
  // with its ammunition "text"; "group": the button group on screen (foot, car, plane, fly);
  // "values": what the HUD shows (hp, power, experience and its fill, level, star, money,
  // "crosshair" with its "target" and "red"); "hero": what the buttons did to the player
  // (attacking, sprint, flying, inVehicle, weapon).
  static nlohmann::json Dump();
  // The HUD's values as one line, for the console.
  static std::string Describe();
};

}  // namespace content
