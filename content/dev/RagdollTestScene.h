#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// "RagdollTest": two humanoids standing on a floor are knocked over by a blast on the upper body
// at low ragdoll weights, as a hit does it: one from the front (it lands on its back), one from
// behind (on its face). For checking the ragdoll by eye; the script takes the pictures.
class RagdollTestScene {
 public:
  static constexpr const char* kSceneName = "RagdollTest";
  static void Register(engine::Engine& e);
  static void Build(engine::Scene& scene);
};

}  // namespace content
