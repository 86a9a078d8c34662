#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/AnimatorStates.h"

namespace content::city {
class CityLayout;
}

namespace content {

// The city's mission givers and their chains: who stands where, the points each one sends the
// player to, and every mission's kind, goal, reward, title and dialogue. The story starts with the
// giver by the player's start and leads out across the districts.
class MissionBook {
 public:
  using TaskType = game::AnimatorStates::TaskType;
  using TaskProp = game::AnimatorStates::TaskProp;
  using RoleType = game::AnimatorStates::RoleType;
  using CarIndex = game::AnimatorStates::CarIndex;

  struct Mission {
    TaskType type = TaskType::目标点移动;
    int goal = 1;
    std::string title;
    std::string lines;  // dialogue lines separated by "^": the giver, the player, the giver...
    int money = 0;
    RoleType group = RoleType::主角;   // kinds 1 and 4
    CarIndex car = CarIndex::Taxi;     // kind 3
    TaskProp prop = TaskProp::证据;    // kind 4
    float time = 0.0f;                 // kind 4, seconds
    int firstPoint = 0;                // kind 0: index into points
  };

  struct Giver {
    std::string name;     // the scene object
    std::string npcName;  // the dialogue's speaker
    std::string district;
    glm::vec3 position{0.0f};  // where the giver stands, on the ground
    std::vector<glm::vec3> points;  // move points, on the ground
    glm::vec3 delivery{0.0f};       // where delivered cars are brought, on a carriageway
    std::vector<Mission> chain;
  };

  // The givers of the city built from this layout, in the order the facade lists them.
  static std::vector<Giver> Givers(const city::CityLayout& layout);
};

}  // namespace content
