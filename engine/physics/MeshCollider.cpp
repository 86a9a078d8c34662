/*
 * Checks triangle data, builds one Bullet tree from it on first use and gives each collider a
 * scaled view of that tree. Bullet reads the vertex and index vectors in place, so they must not
 * change while the tree exists.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace engine {

CollisionMesh::CollisionMesh() = default;
CollisionMesh::~CollisionMesh() = default;

bool CollisionMesh::Set(std::vector<glm::vec3> vertices, std::vector<int> indices, std::string* error) {
  std::string why;
  if (indices.empty() || indices.size() % 3 != 0) {
    why = "collision mesh: " + std::to_string(indices.size()) + " indices is not a whole number of triangles";
  } else {
    // Both loops stop at the first fault, whose text is reported. With 4 vertices the indices 0 to
    // 3 pass and 4 fails.
    for (size_t i = 0; i < indices.size() && why.empty(); ++i)
      if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
        why = "collision mesh: index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
              " is outside the " + std::to_string(vertices.size()) + " vertices";
    for (size_t i = 0; i < vertices.size() && why.empty(); ++i)
      if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
        why = "collision mesh: vertex " + std::to_string(i) + " is not a finite point";
  }
  // The tree points at the array and the array at the vectors, so they go in that order before the
  // vectors are replaced. Bad data also empties the mesh that was there.
  shape_.reset();
  array_.reset();
  if (!why.empty()) {
    vertices_.clear();
    indices_.clear();
    Log::Warning(why);
    if (error) *error = why;
    return false;
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  return true;
}

btBvhTriangleMeshShape* CollisionMesh::Shape() {
  if (indices_.empty()) return nullptr;
  if (!shape_) {
    btIndexedMesh m;
    m.m_numTriangles = static_cast<int>(indices_.size() / 3);
    m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    // Indices and points are tightly packed: 12 bytes per triangle and 12 per vertex with 4-byte
    // ints and floats.
    m.m_triangleIndexStride = 3 * sizeof(int);
    m.m_numVertices = static_cast<int>(vertices_.size());
    m.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    m.m_vertexStride = sizeof(glm::vec3);
    m.m_indexType = PHY_INTEGER;
    m.m_vertexType = PHY_FLOAT;
    array_ = std::make_unique<btTriangleIndexVertexArray>();
    array_->addIndexedMesh(m, PHY_INTEGER);
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
  }
  return shape_.get();
}

void MeshCollider::SetMesh(std::shared_ptr<CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) const {
  btBvhTriangleMeshShape* base = mesh_ ? mesh_->Shape() : nullptr;
  // Without triangles there is no shape, and bounds() then gives a zero-size box at the object's
  // position.
  if (!base) return nullptr;
  return std::make_unique<btScaledBvhTriangleMeshShape>(base, bt::V(scale));
}

}  // namespace engine
