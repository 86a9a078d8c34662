#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// "FacadeTest": a small headless scene with a ground, a canvas with the touch controls and the game
// facade, for checking the game's set-up (saved progress, weapon catalogue, pool) on its own.
class FacadeTestScene {
 public:
  static constexpr const char* kSceneName = "FacadeTest";

  static void Register(engine::Engine& e);
  // Builds the scene's objects (the ground first, the facade last); tests put their own objects around it.
  static void Build(engine::Scene& s);
};

}  // namespace content
