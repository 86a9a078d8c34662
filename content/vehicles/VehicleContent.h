#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Console.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {
class CarController;
class PlayerInfo;
}  // namespace game

namespace content {

// Names a vehicle's or a wreck's root by the pool key it was built from, for the dump.
class VehicleTag : public engine::Component {
 public:
  std::string key;
  bool wreck = false;
};

// The vehicles in the game: their templates, the parked cars and the two special vehicles the
// city gets at load, the dump section "vehicles" and the console commands car, enter, exit, gas,
// brake, climb, descend, planefire and damage.
class VehicleContent {
 public:
  static void Register(engine::Engine& e);

  // Parked cars at the city's parking places, and the motorcycle and the helicopter near the
  // player's start.
  static void ParkCity(engine::Scene& s);
  // A vehicle of the named model (see VehicleTemplates::Find) from the pool, or an unpooled copy
  // for the motorcycle and the helicopter, set up at the pose; null when there is none to give.
  static game::CarController* Place(const std::string& name, const glm::vec3& at, float yaw);

  static nlohmann::json DumpVehicles();
  // The player's "vehicle" (pool key or empty) and "seat" (walking to, seated, or empty).
  static void DumpPlayerSeat(const game::PlayerInfo& p, nlohmann::json& j);

  static engine::Console::Result Car(const std::vector<std::string>& a);
  static engine::Console::Result Enter(const std::vector<std::string>& a);
  static engine::Console::Result Exit(const std::vector<std::string>& a);
  static engine::Console::Result Hold(const std::string& cmd, const std::vector<std::string>& a);
  static engine::Console::Result PlaneFire(const std::vector<std::string>& a);
  static engine::Console::Result Damage(const std::vector<std::string>& a);
};

}  // namespace content
