#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {

// Triangles for a mesh collider; many colliders may share one (the tree is built once).
class CollisionMesh {
 public:
  CollisionMesh();
  CollisionMesh(const CollisionMesh&) = delete;
  CollisionMesh& operator=(const CollisionMesh&) = delete;
  // False with a message when the data is unusable (no triangles, an index out of range, a count
  // not a multiple of three, a non-finite vertex); the mesh then stays empty.
  bool Set(std::vector<glm::vec3> vertices, std::vector<int> indices, std::string* error = nullptr);
  bool empty() const { return indices_.empty(); }
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  ~CollisionMesh();

 private:
  friend class MeshCollider;
  btBvhTriangleMeshShape* Shape();
  std::vector<glm::vec3> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> array_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

// A static triangle mesh (world geometry). Triangles are hit by queries from their front side,
// where (v1 - v0) x (v2 - v0) points, unless Physics::queriesHitBackfaces is set.
class MeshCollider : public Collider {
 public:
  const std::shared_ptr<CollisionMesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<CollisionMesh> mesh);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return glm::vec3(0.0f); }

 private:
  std::shared_ptr<CollisionMesh> mesh_;
};

}  // namespace engine
