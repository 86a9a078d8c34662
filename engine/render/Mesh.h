#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/BoundingBox.h"

namespace engine {

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// Triangles with per-vertex normals, texture coordinates and optional colours and bone weights.
// Triangles wind clockwise seen from the side their normals face (outward for solids). Shared
// between renderers; the GPU copy follows `version()`.
class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> colors;       // empty: white
  std::vector<glm::vec4> boneIndices;  // empty: not skinned; up to four bones per vertex
  std::vector<glm::vec4> boneWeights;
  std::vector<uint32_t> indices;       // three per triangle

  const BoundingBox& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();
  // Call after editing the arrays so the GPU copy and bounds follow.
  void MarkChanged();
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }
  size_t triangleCount() const { return indices.size() / 3; }
  bool skinned() const { return !boneIndices.empty() && boneIndices.size() == vertices.size(); }

  // Primitives of the usual sizes: a 1 m box, a sphere of diameter 1, a capsule and a cylinder of
  // radius 0.5 and height 2 (along Y), a 10 x 10 m plane facing +Y, all centred on the origin.
  static MeshPtr Box(const glm::vec3& size = glm::vec3(1.0f));
  static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 16);
  static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);

  // One static mesh out of many placed copies (a city block in one draw). A part's colour
  // multiplies its vertices' colours; a mirroring transform keeps the triangles facing out.
  struct Part {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};
  };
  static MeshPtr Merge(const std::vector<Part>& parts, const std::string& name = "merged");

  // Adds a triangle turned so that it faces the way its vertex normals point.
  void AddTriangleFacingNormals(uint32_t a, uint32_t b, uint32_t c);

 private:
  uint64_t id_;
  uint32_t version_ = 1;
  BoundingBox bounds_;
};

}  // namespace engine
