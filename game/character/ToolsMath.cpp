/*
 * Does the vector arithmetic that splits a movement into a part along an axis and a part across
 * it. Both extractors take a short path when the axis is world up and otherwise end in Project,
 * the horizontal one after OrthoNormalise has found the direction across the axis.
 */
#include "game/character/ToolsMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

bool ToolsMath::IsUp(const glm::vec3& v) {
  glm::vec3 d = v - glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::dot(d, d) < 9.9999994e-11f;
}

glm::vec3 ToolsMath::Project(const glm::vec3& v, const glm::vec3& n) {
  float s = glm::dot(n, n);
  if (s < std::numeric_limits<float>::denorm_min()) return glm::vec3(0.0f);
  return n * (glm::dot(v, n) / s);
}

glm::vec3 ToolsMath::Normalised(const glm::vec3& v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : glm::vec3(0.0f);
}

void ToolsMath::OrthoNormalise(glm::vec3& normal, glm::vec3& tangent) {
  normal = Normalised(normal);
  // Taking away the part along normal leaves the part across it: normal (0,1,0) and tangent
  // (3,4,0) give (3,0,0), then (1,0,0).
  glm::vec3 t = tangent - normal * glm::dot(tangent, normal);
  if (glm::length(t) <= 1e-5f) {
    // Parallel: any perpendicular will do; pick one that is never degenerate.
    glm::vec3 axis = std::fabs(normal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    t = glm::cross(normal, axis);
  }
  tangent = Normalised(t);
}

float ToolsMath::Angle(const glm::vec3& a, const glm::vec3& b) {
  double d = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
  if (d < 1e-15) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  double c = std::clamp(static_cast<double>(glm::dot(a, b)) / d, -1.0, 1.0);
  return static_cast<float>(std::acos(c)) * 57.29578f;
}

glm::vec3 ToolsMath::ExtractVertical(const glm::vec3& v, const glm::vec3& verticalAxis, float weight) {
  if (weight <= 0.0f) return glm::vec3(0.0f);
  if (IsUp(verticalAxis)) return glm::vec3(0.0f, v.y, 0.0f) * weight;
  return Project(v, verticalAxis) * weight;
}

glm::vec3 ToolsMath::ExtractHorizontal(const glm::vec3& v, const glm::vec3& normal, float weight) {
  if (weight <= 0.0f) return glm::vec3(0.0f);
  if (IsUp(normal)) return glm::vec3(v.x, 0.0f, v.z) * weight;
  // Copies, because OrthoNormalise overwrites both arguments and v is still needed for the
  // projection.
  glm::vec3 n = normal;
  glm::vec3 t = v;
  OrthoNormalise(n, t);
  return Project(v, t) * weight;
}

}  // namespace game
