#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/AnimatorStates.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The vehicles of the city as a level designer tunes them: one row per model, its pool key, its
// physical values and its look. The templates, the console and the parked cars read this table.
class VehicleTemplates {
 public:
  enum class Shape { Sports, Sedan, Jeep, Van, Limo, Moto, Heli };

  struct Kind {
    game::AnimatorStates::CarIndex cartype;
    const char* key;   // pool key (the template is "Prefab/" + key)
    Shape shape;
    float mass;        // kg
    float carSpeed;    // base motor torque, N m
    float maxSpeed;    // km/h under the player's throttle
    float carAngleSeed;
    float maxHp;
    glm::vec3 size;    // body length along z, width along x, roof height
    float wheelRadius;
    glm::vec3 colour;
    game::AnimatorStates::CarDeadIndex dead;
    bool isPolice;
    int CarType;        // 0 car, 1 motorcycle, 2 aircraft
    float gripForward;  // tyre stiffness: how hard it accelerates and brakes before sliding
    float gripSideways;
  };

  // Every model, the pooled ones first (in pool-key order), then the crewed police car, the
  // motorcycle and the helicopter.
  static const std::vector<Kind>& Kinds();
  // The row of a CarIndex name ("Taxi"), a pool key ("car/Taxi"), the pool field name
  // ("Taxi_Normal"), "policecrew", "plane" or "moto"; null when none matches.
  static const Kind* Find(const std::string& name);
  static const Kind& Of(game::AnimatorStates::CarIndex index);

  static constexpr const char* kMotoPath = "Prefab/car/special/Motorcycle";
  static constexpr const char* kPlanePath = "Prefab/car/special/Helicopter";

  // The car templates, the wrecks below "car/deadCar/", the damage smoke and the explosion.
  static void Register(engine::Engine& e);
  static engine::SceneObject* BuildVehicle(engine::Scene& s, const Kind& kind);
  static engine::SceneObject* BuildWreck(engine::Scene& s, game::AnimatorStates::CarDeadIndex dead);
};

}  // namespace content
