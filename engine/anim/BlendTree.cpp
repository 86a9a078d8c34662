/*
 * Builds the child list of a blend tree and computes the children's weights for a parameter value.
 * The two Add overloads fill either threshold or position and leave type as it is, so the caller
 * has to set the matching type.
 */
#include "engine/anim/BlendTree.h"

#include <algorithm>

namespace engine {

BlendTree& BlendTree::Add(Motion m, float threshold) {
  BlendTreeChild c;
  c.motion = std::move(m);
  c.threshold = threshold;
  children.push_back(std::move(c));
  return *this;
}

BlendTree& BlendTree::Add(Motion m, glm::vec2 position) {
  BlendTreeChild c;
  c.motion = std::move(m);
  c.position = position;
  children.push_back(std::move(c));
  return *this;
}

void BlendTree::Weights1D(const float* th, size_t n, float x, float* out) {
  if (n == 0) return;
  std::fill(out, out + n, 0.0f);
  if (n == 1 || x <= th[0]) {
    out[0] = 1.0f;
    return;
  }
  if (x >= th[n - 1]) {
    out[n - 1] = 1.0f;
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    if (x >= th[i] && x <= th[i + 1]) {
      float span = th[i + 1] - th[i];
      // With thresholds 0, 2, 6 and x = 3, u is 0.25: child 1 gets 0.75 and child 2 gets 0.25.
      float u = span > 0.0f ? (x - th[i]) / span : 1.0f;
      out[i] = 1.0f - u;
      out[i + 1] = u;
      return;
    }
  }
}

void BlendTree::Weights2D(const glm::vec2* pts, size_t n, glm::vec2 p, float* out) {
  if (n == 0) return;
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 pi = p - pts[i];
    float w = 1.0f;
    for (size_t j = 0; j < n && w > 0.0f; ++j) {
      if (j == i) continue;
      glm::vec2 ij = pts[j] - pts[i];
      float len2 = glm::dot(ij, ij);
      if (len2 <= 1e-12f) continue;  // coincident points: the band between them is undefined
      // h falls from 1 at this child's point to 0 at the other's, and the smallest h counts. For
      // points (0,0), (1,0), (0,1) and p = (0.5,0.5) each child gets 0.5, hence the division by
      // the total, 1.5.
      float h = 1.0f - glm::dot(pi, ij) / len2;
      w = std::min(w, std::clamp(h, 0.0f, 1.0f));
    }
    out[i] = w;
    total += w;
  }
  if (total > 0.0f) {
    for (size_t i = 0; i < n; ++i) out[i] /= total;
    return;
  }
  // Can only happen with coincident points; fall back to the nearest child.
  size_t best = 0;
  for (size_t i = 1; i < n; ++i)
    if (glm::dot(p - pts[i], p - pts[i]) < glm::dot(p - pts[best], p - pts[best])) best = i;
  std::fill(out, out + n, 0.0f);
  out[best] = 1.0f;
}

}  // namespace engine
