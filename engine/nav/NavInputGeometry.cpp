/*
 * Collects world-space boxes and triangles for a navigation mesh bake, checking each piece in full
 * before storing it so that a refused piece leaves the lists untouched. AddColliders turns physics
 * colliders into AddBox or AddMesh calls and picks their area from the layer masks. Triangles use
 * parallel lists, three indices and one area each, with the indices pointing into one shared
 * vertex list.
 */
#include "engine/nav/NavInputGeometry.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool FiniteQuat(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

bool NavInputGeometry::AddBox(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents,
                              std::uint8_t area) {
  if (!Finite(center) || !Finite(halfExtents) || !FiniteQuat(rotation) || halfExtents.x < 0.0f ||
      halfExtents.y < 0.0f || halfExtents.z < 0.0f || area > kMaxArea)
    return false;
  // Bounds relies on a unit rotation, so the quaternion is normalised here; one of almost zero
  // length has no usable direction and is refused.
  const float len = glm::length(rotation);
  if (len < 1e-6f) return false;

  boxes.push_back(Box{center, rotation / len, halfExtents, area});
  return true;
}

bool NavInputGeometry::AddMesh(std::span<const glm::vec3> meshVertices, std::span<const int> meshIndices,
                               const glm::mat4& transform, std::uint8_t area) {
  if (meshIndices.size() % 3 != 0 || area > kMaxArea) return false;
  for (int i : meshIndices)
    if (i < 0 || static_cast<std::size_t>(i) >= meshVertices.size()) return false;
  for (const glm::vec3& v : meshVertices)
    if (!Finite(v)) return false;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(transform[c][r])) return false;

  // Incoming indices count from the mesh's own first vertex, so they shift by what is already
  // stored: with 8 vertices present, index 2 becomes 10. This must be read before the new vertices
  // are appended.
  const int base = static_cast<int>(vertices.size());
  vertices.reserve(vertices.size() + meshVertices.size());
  for (const glm::vec3& v : meshVertices) vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
  indices.reserve(indices.size() + meshIndices.size());
  for (int i : meshIndices) indices.push_back(base + i);
  areas.insert(areas.end(), meshIndices.size() / 3, area);
  return true;
}

int NavInputGeometry::AddColliders(std::span<const NavStaticCollider> colliders, std::uint32_t walkableMask,
                                   std::uint32_t obstacleMask) {
  int added = 0;
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    const NavStaticCollider& c = colliders[i];
    if (c.layer < 0 || c.layer > 31) {
      Log::Warning("collider " + std::to_string(i) + " has layer " + std::to_string(c.layer) +
                   " outside 0..31; left out of the navigation mesh");
      continue;
    }
    const std::uint32_t bit = 1u << c.layer;
    std::uint8_t area;
    // Walkable is tested first, so a layer in both masks becomes ground.
    if (walkableMask & bit) area = kWalkable;
    else if (obstacleMask & bit) area = kObstacle;
    else continue;

    bool ok;
    if (c.shape == NavStaticCollider::Shape::Box) {
      // AddBox refuses negative extents, so a mirroring scale loses its sign here; the mesh branch
      // keeps it in the matrix.
      ok = AddBox(c.position, c.rotation, c.halfExtents * glm::abs(c.scale), area);
    } else {
      const glm::mat4 m = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation) *
                          glm::scale(glm::mat4(1.0f), c.scale);
      ok = AddMesh(c.vertices, c.indices, m, area);
    }
    if (ok) ++added;
    else Log::Warning("collider " + std::to_string(i) + " has bad geometry; left out of the navigation mesh");
  }
  return added;
}

bool NavInputGeometry::Bounds(glm::vec3& min, glm::vec3& max) const {
  if (Empty()) return false;
  min = glm::vec3(INFINITY);
  max = glm::vec3(-INFINITY);
  for (const Box& b : boxes) {
    const glm::mat3 r = glm::mat3_cast(b.rotation);
    // The columns of r are the box's axes, and each adds its absolute reach. Half extents (2, 1,
    // 1) turned 45 degrees about y reach 2 * 0.707 + 1 * 0.707 = 2.12 along x.
    const glm::vec3 reach = glm::abs(r[0]) * b.halfExtents.x + glm::abs(r[1]) * b.halfExtents.y +
                            glm::abs(r[2]) * b.halfExtents.z;
    min = glm::min(min, b.center - reach);
    max = glm::max(max, b.center + reach);
  }
  for (int i : indices) {
    min = glm::min(min, vertices[i]);
    max = glm::max(max, vertices[i]);
  }
  return true;
}

void NavInputGeometry::Clear() {
  boxes.clear();
  vertices.clear();
  indices.clear();
  areas.clear();
}

}  // namespace engine
