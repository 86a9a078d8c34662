#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Console.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content::city {
class CityLayout;
}

namespace content {

// The city's population: pedestrian spawners of every colour group where the layout places them
// (gangs in their districts, soldiers at the base, police near their stations) with civilians
// beside them on every district's walks, traffic spawners on the streets' routes with parked-car
// spawners along them, and the police spawners; the dump section "population", the brains in
// "roles", and the console commands that switch the spawners, scale the traffic and set the
// wanted level.
class CityPopulation {
 public:
  // How many each spawner of a group keeps and how often it checks: what keeps a phone's frame
  // within its budget around the player (a few spawners are within 100 m at any time).
  struct GroupCount {
    int group;             // RoleType number (1 red ... 7 black)
    int perSpawner;        // how many each of its spawners keeps
    float createTime;      // seconds between checks
    int civiliansBeside;   // civilians on the same walk (0: none)
  };
  static const std::vector<GroupCount>& Counts();
  // The streets' cars: how many each traffic spawner keeps and how often it checks, and the
  // parked cars along every traffic route.
  struct CarCount {
    int trafficPerSpawner;
    float trafficCheck;     // seconds
    int parkedPerRoute;     // parked-car spawners along each route
    int parkedPerSpawner;
    float parkedCheck;      // seconds
  };
  static const CarCount& Cars();

  // The spawners, console commands and dump sections; the spawners come with every city scene.
  static void Register(engine::Engine& e);
  // Places the spawners into a city scene (nothing outside a city); how many were placed.
  static int Place(engine::Scene& s);

  static engine::Console::Result Population(const std::vector<std::string>& args);
  static engine::Console::Result Star(const std::vector<std::string>& args);
  static engine::Console::Result SpawnAi(const std::vector<std::string>& args);
  static engine::Console::Result Shoot(const std::vector<std::string>& args);
  static engine::Console::Result Traffic(const std::vector<std::string>& args);
  static engine::Console::Result SpawnTraffic(const std::vector<std::string>& args);
  static nlohmann::json Dump();
  static nlohmann::json DumpBrains();
};

}  // namespace content
