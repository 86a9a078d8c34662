#pragma once

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshSettings.h"

// Small levels built from boxes: floors are 0.2 m slabs whose top is at y = 0, solids stand on them.
namespace navtest {

inline const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

struct Rect {
  float minX, minZ, maxX, maxZ;
};

inline void AddFloor(engine::NavInputGeometry& g, Rect r, float top = 0.0f) {
  g.AddBox({(r.minX + r.maxX) * 0.5f, top - 0.1f, (r.minZ + r.maxZ) * 0.5f}, kNoRotation,
           {(r.maxX - r.minX) * 0.5f, 0.1f, (r.maxZ - r.minZ) * 0.5f}, engine::NavInputGeometry::kWalkable);
}

inline void AddSolid(engine::NavInputGeometry& g, Rect r, float height) {
  g.AddBox({(r.minX + r.maxX) * 0.5f, height * 0.5f, (r.minZ + r.maxZ) * 0.5f}, kNoRotation,
           {(r.maxX - r.minX) * 0.5f, height * 0.5f, (r.maxZ - r.minZ) * 0.5f}, engine::NavInputGeometry::kObstacle);
}

// Horizontal distance from a point to a rectangle (0 inside).
inline float DistanceToRect(const glm::vec3& p, Rect r) {
  const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
  const float dz = std::max({r.minZ - p.z, 0.0f, p.z - r.maxZ});
  return std::sqrt(dx * dx + dz * dz);
}

// Smallest horizontal distance from a segment to a rectangle, sampled every 2 cm.
inline float SegmentDistanceToRect(const glm::vec3& a, const glm::vec3& b, Rect r) {
  const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
  float best = INFINITY;
  for (int i = 0; i <= steps; ++i) best = std::min(best, DistanceToRect(a + (b - a) * (float(i) / steps), r));
  return best;
}

inline float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Bake settings the tests run under: one tile for the whole level, or many small ones so every
// query also crosses tile borders.
inline engine::NavMeshSettings OneTile() { return {}; }
inline engine::NavMeshSettings SmallTiles() {
  engine::NavMeshSettings s;
  s.tileSize = 24;  // 6 m
  return s;
}

}  // namespace navtest
