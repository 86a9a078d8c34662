#pragma once
#include <string>
#include <vector>

#include "engine/core/Console.h"

namespace engine {
class Engine;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// Rows of walking humanoid figures in front of the main camera, for looking at what a crowd costs
// to draw: models only (animator, skinned renderer), no body, brain or collider. Console command
// "figures N [look]": N figures, the eight looks in turn or all of one look; "figures 0" takes
// them away. Each call replaces the figures placed before.
class FigureCrowd {
 public:
  static constexpr const char* kRootName = "Figures";
  static constexpr int kMaxFigures = 1000;

  static void Register(engine::Engine& e);
  static engine::Console::Result Command(const std::vector<std::string>& args);
  // Places `count` figures ten to a row, from 6 m ahead of `view` on the ground below it; look -1
  // cycles through every look. Returns the figures' parent (null for none).
  static engine::Transform* Place(engine::Scene& scene, const engine::Transform& view, int count, int look);
  static void Remove(engine::Scene& scene);
};

}  // namespace content
