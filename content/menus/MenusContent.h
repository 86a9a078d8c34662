#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Console.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// What the menus and the shop bring to the engine: after a scene with the menus component is
// built, the panels' contents and the shop's goods; the "menus" part of the "ui" dump section and
// the "mixer" part of "audio"; the console commands "panel" and "slider".
class MenusContent {
 public:
  static void Register(engine::Engine& e);
  // Builds the panels and the shop into a scene whose canvas has the menus component (once).
  static void Furnish(engine::Scene& s);

  // "panel": the open overlay; "timeScale"; "settings" (each setting's value and where it took
  // effect); "upgrade" (points, levels, the attributes); "shop" (open, the list, index, the weapon
  // shown with its price, ammunition and owned flag, the cash, whether the zone's buttons show).
  static nlohmann::json Dump();
  // The mixer's exposed levels in dB.
  static nlohmann::json DumpMixer();

  static engine::Console::Result Panel(const std::vector<std::string>& args);
  static engine::Console::Result Slider(const std::vector<std::string>& args);
};

}  // namespace content
