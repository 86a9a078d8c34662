#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle: x, y is the lower-left corner (y up, as every screen position is).
struct UiRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two touching buttons hits one of them.
  bool Contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool Empty() const { return width <= 0.0f || height <= 0.0f; }

  static UiRect FromMinMax(const glm::vec2& lo, const glm::vec2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
  UiRect Intersect(const UiRect& o) const {
    glm::vec2 lo = glm::max(min(), o.min());
    glm::vec2 hi = glm::min(max(), o.max());
    return FromMinMax(lo, glm::max(lo, hi));
  }
  bool operator==(const UiRect& o) const = default;
};

}  // namespace engine
