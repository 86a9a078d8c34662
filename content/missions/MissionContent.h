#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Console.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// The missions in the city: after the play scene is built, the givers of MissionBook stand in it
// with their zones, markers, mission points and delivery points, the dialogue panel sits on the
// canvas, and the facade sets the givers up. The dump section "missions" and the console command
// "mission list|accept <giver>|cancel <title>|point [giver]|quests" show and drive them; the quest
// list (running missions, each with its cancel button) sits on the canvas beside the dialogue.
class MissionContent {
 public:
  static void Register(engine::Engine& e);
  // Builds the givers and the dialogue into a city scene; false outside a city or without a facade.
  static bool Build(engine::Scene& s);
  static nlohmann::json Dump();
  static engine::Console::Result Command(const std::vector<std::string>& args);
};

}  // namespace content
