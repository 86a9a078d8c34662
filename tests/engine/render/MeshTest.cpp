/*
 * Checks meshes in memory, without an engine or window: their sizes, index ranges, unit normals
 * and the way their triangles face. InwardTriangles is the shared judge of facing: given a mesh
 * and a point behind its surface, it returns how many triangles fail, so the tests expect 0.
 * Primitives go through it first, then a merged mesh with a mirrored part; the last test edits
 * vertices in place and watches version and bounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

using engine::Mesh;
using engine::MeshPtr;

namespace {

// Triangles wind clockwise seen from outside: their right-hand cross product points out.
int InwardTriangles(const Mesh& m, const glm::vec3& centre) {
  // Suits shapes whose faces all look away from centre, such as convex ones; a dented shape could
  // be counted bad though wound correctly.
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) {
      ++bad;  // no area: a wasted triangle
      continue;
    }
    // A centre in the triangle's own plane gives 0 and counts as bad too.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) <= 0.0f) ++bad;
  }
  return bad;
}

TEST(MeshPrimitives, SizesNormalsAndOutwardWinding) {
  struct Case {
    const char* name;
    std::function<MeshPtr()> make;
    glm::vec3 size;
  };
  // The short capsule asks for a height of 0.5, less than its 1.0 diameter, and must still come
  // out 1 high.
  const std::vector<Case> cases = {
      {"box", [] { return Mesh::Box({2, 3, 4}); }, {2, 3, 4}},
      {"sphere", [] { return Mesh::Sphere(0.5f); }, {1, 1, 1}},
      {"capsule", [] { return Mesh::Capsule(0.5f, 2.0f); }, {1, 2, 1}},
      {"short capsule is a sphere", [] { return Mesh::Capsule(0.5f, 0.5f); }, {1, 1, 1}},
      {"cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f); }, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    MeshPtr m = c.make();
    ASSERT_FALSE(m->indices.empty()) << c.name;
    EXPECT_EQ(m->indices.size() % 3, 0u);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    // Has to precede InwardTriangles, which indexes vertices without a bounds check.
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << c.name;
    glm::vec3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
    EXPECT_LT(glm::length(m->bounds().center), 1e-4f) << c.name << " is centred";
    for (auto& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << c.name;
    EXPECT_EQ(InwardTriangles(*m, glm::vec3(0.0f)), 0) << c.name;
  }
}

TEST(MeshPrimitives, PlaneFacesUp) {
  MeshPtr p = Mesh::Plane(10, 6, 3);
  EXPECT_EQ(p->triangleCount(), 18u);
  EXPECT_NEAR(p->bounds().size().x, 10.0f, 1e-5f);
  EXPECT_NEAR(p->bounds().size().z, 6.0f, 1e-5f);
  // A centre at the origin would lie in the plane and fail every triangle, so it sits one unit
  // below.
  EXPECT_EQ(InwardTriangles(*p, glm::vec3(0, -1, 0)), 0) << "every triangle faces +Y";
}

TEST(MeshMerge, PlacesPartsTintsThemAndKeepsMirroredOnesFacingOut) {
  MeshPtr box = Mesh::Box();
  glm::mat4 left = glm::translate(glm::mat4(1.0f), {-5, 0, 0});
  // The scale acts first: a corner at x = -0.5 goes to 0.5, then to 5.5.
  glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {-1, 1, 1});
  MeshPtr m = Mesh::Merge({{box, left, {1, 0, 0, 1}}, {box, mirrored, {0, 0, 1, 1}}, {nullptr, glm::mat4(1.0f), {}}});
  EXPECT_EQ(m->vertices.size(), box->vertices.size() * 2);
  EXPECT_EQ(m->indices.size(), box->indices.size() * 2);
  EXPECT_NEAR(m->bounds().min().x, -5.5f, 1e-5f);
  EXPECT_NEAR(m->bounds().max().x, 5.5f, 1e-5f);
  EXPECT_EQ(m->colors.front(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m->colors.back(), glm::vec4(0, 0, 1, 1));
  // Check each copy around its own centre.
  Mesh half;
  // The second part's indices point into the merged vertex array, so all vertices are kept and
  // just the index range is cut.
  half.vertices = m->vertices;
  half.indices.assign(m->indices.begin() + static_cast<long>(box->indices.size()), m->indices.end());
  EXPECT_EQ(InwardTriangles(half, {5, 0, 0}), 0) << "a mirrored part would turn inside out without a flip";
  for (size_t i = box->vertices.size(); i < m->vertices.size(); ++i) {
    glm::vec3 out = m->vertices[i] - glm::vec3(5, 0, 0);
    EXPECT_GT(glm::dot(m->normals[i], out), 0.0f) << "normals follow the mirror";
  }
}

TEST(MeshEdits, RecalculatedNormalsAndVersion) {
  MeshPtr m = Mesh::Sphere(1.0f, 16, 8);
  std::vector<glm::vec3> before = m->normals;
  uint32_t v = m->version();
  m->RecalculateNormals();
  for (size_t i = 0; i < before.size(); ++i) {
    ASSERT_GT(glm::dot(before[i], m->normals[i]), 0.9f) << "vertex " << i;
  }
  for (auto& p : m->vertices) p *= 2.0f;
  // Vertices were written directly, so this must come before version and bounds are read; radius 1
  // doubled is 4 across.
  m->MarkChanged();
  EXPECT_GT(m->version(), v) << "the GPU copy knows to upload again";
  EXPECT_NEAR(m->bounds().size().x, 4.0f, 1e-3f);
  EXPECT_NE(Mesh::Box()->id(), Mesh::Box()->id());
}

}  // namespace
