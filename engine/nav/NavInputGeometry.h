#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavStaticCollider.h"

namespace engine {

// What a navigation mesh is baked from, in world space (metres, +Y up): solid boxes and
// triangle surfaces. Each carries an area: 0 blocks (solid, but nobody walks on it), anything
// else is walkable ground of that area id (1..63). Steep walkable surfaces still block.
//
// Boxes are filled: nothing inside a building is walkable, and a box edge lands on the same
// cells whichever side of it is which. Triangles are surfaces only, so a closed triangle mesh is
// hollow; give solids as boxes.
class NavInputGeometry {
public:
  static constexpr std::uint8_t kObstacle = 0;
  static constexpr std::uint8_t kWalkable = 1;
  static constexpr std::uint8_t kMaxArea = 63;

  struct Box {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // unit length
    glm::vec3 halfExtents{0.5f};
    std::uint8_t area = kWalkable;  // of its top; only flat enough tops are walked on
  };

  std::vector<Box> boxes;
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;          // three per triangle
  std::vector<std::uint8_t> areas;   // one per triangle

  // A solid oriented box. False and nothing added for a non-finite or negative size.
  bool AddBox(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents,
              std::uint8_t area = kWalkable);

  // A triangle mesh placed by `transform`. False and nothing added when an index is out of range,
  // the index count is not a multiple of three, or a vertex is not finite.
  bool AddMesh(std::span<const glm::vec3> meshVertices, std::span<const int> meshIndices,
               const glm::mat4& transform, std::uint8_t area = kWalkable);

  // The physics layer's static colliders: walkable where the layer is in `walkableMask`, solid
  // where it is only in `obstacleMask`, left out otherwise. Returns how many were added; a bad
  // collider is reported and skipped.
  int AddColliders(std::span<const NavStaticCollider> colliders, std::uint32_t walkableMask,
                   std::uint32_t obstacleMask = 0xffffffffu);

  int TriangleCount() const { return static_cast<int>(areas.size()); }
  bool Empty() const { return areas.empty() && boxes.empty(); }
  // Axis-aligned bounds of all boxes and triangles; false when empty.
  bool Bounds(glm::vec3& min, glm::vec3& max) const;
  void Clear();
};

}  // namespace engine
