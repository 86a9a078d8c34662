#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/Motion.h"

namespace engine {

enum class BlendTreeType {
  Simple1D,             // children on a line at thresholds of one parameter
  FreeformCartesian2D,  // children at points of a plane of two parameters (gradient bands)
};

struct BlendTreeChild {
  Motion motion;
  float threshold = 0.0f;    // 1D
  glm::vec2 position{0.0f};  // 2D
};

// Blends child motions by one or two float parameters. Children play in step: one normalised time
// for all, so feet stay in phase across a walk-run blend.
class BlendTree {
 public:
  BlendTreeType type = BlendTreeType::Simple1D;
  std::string blendParameter;
  std::string blendParameterY;  // 2D only
  std::vector<BlendTreeChild> children;

  BlendTree& Add(Motion m, float threshold);
  BlendTree& Add(Motion m, glm::vec2 position);

  // Weights (summing to 1) of children at thresholds for the value x: linear between the two
  // neighbours, all on the nearest end outside the range. Thresholds must ascend.
  static void Weights1D(const float* thresholds, size_t n, float x, float* out);
  // Gradient-band weights of children at points for the value p; the weight of a child sitting
  // exactly at p is 1.
  static void Weights2D(const glm::vec2* points, size_t n, glm::vec2 p, float* out);
};

}  // namespace engine
