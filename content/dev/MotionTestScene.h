#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// "MotionTest": a flat floor, a wall to run along, a ramp, a player start marker and the facade,
// for trying the character's moves away from the city.
class MotionTestScene {
 public:
  static constexpr const char* kSceneName = "MotionTest";

  static void Register(engine::Engine& e);
  static void Build(engine::Scene& s);
};

}  // namespace content
