#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Splits velocities and displacements into the part along a character's gravity axis and the part
// across it, plus the few vector primitives the character code shares. Pure functions.
class ToolsMath {
 public:
  // Squared distance to (0, 1, 0) below 1e-10: the world-up shortcut applies.
  static bool IsUp(const glm::vec3& v);
  // n * (v.n) / (n.n); zero when n.n is below the smallest positive float.
  static glm::vec3 Project(const glm::vec3& v, const glm::vec3& n);
  // Unit vector, or zero when the length is 1e-5 or less.
  static glm::vec3 Normalised(const glm::vec3& v);
  // Normalises normal, makes tangent unit and perpendicular to it (any perpendicular if parallel).
  static void OrthoNormalise(glm::vec3& normal, glm::vec3& tangent);
  // Degrees in [0, 180]; 0 for degenerate vectors.
  static float Angle(const glm::vec3& a, const glm::vec3& b);

  static glm::vec3 ExtractVertical(const glm::vec3& v, const glm::vec3& verticalAxis, float weight);
  static glm::vec3 ExtractHorizontal(const glm::vec3& v, const glm::vec3& normal, float weight);
};

}  // namespace game
