#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// A line-up of humanoids of every look frozen in telling poses (walking, aiming a rifle, sitting,
// dying, running, an overhead swing, flying, kicking) with a floor, a sun and a camera: the scene
// "HumanoidPoses", for checking the figure and its clips by eye.
class HumanoidShowcase {
 public:
  static constexpr const char* kSceneName = "HumanoidPoses";
  static void Register(engine::Engine& e);
  static void Build(engine::Scene& scene);
};

}  // namespace content
