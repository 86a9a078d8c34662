#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// Combat in the shipped game: the templates (CombatTemplates), the pickups placed along the
// city's streets, the console commands give, fire and aim, and the "combat" dump section.
class CombatContent {
 public:
  static void Register(engine::Engine& e);
  // Pickups on the scene's pickup markers (objects under "Pickups" named pickup_<kind>_<n>):
  // they come back after being taken. The number placed.
  static int PlacePickups(engine::Scene& s);
  // Live projectiles, shown beams, pickups and the last hits.
  static nlohmann::json DumpCombat();
};

}  // namespace content
