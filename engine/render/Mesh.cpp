/*
 * Builds triangle meshes from formulas or by merging placed copies, and derives their normals and
 * bounds. The primitives append vertices with known normals first, then add triangles through a
 * helper that reads those normals to settle the winding, so that order matters. Each builder
 * finishes by computing the bounds. After later edits to the arrays, MarkChanged raises the
 * version that users of the mesh compare against.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Starts at 1, which leaves 0 free to mean "no mesh" in MeshRenderer::bounds.
std::atomic<uint64_t> g_nextMeshId{1};

void AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(uv);
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = BoundingBox{};
    return;
  }
  // Starts from a real vertex rather than zero, since otherwise the box of a mesh lying away from
  // the origin would stretch to include it.
  glm::vec3 mn = vertices[0], mx = vertices[0];
  for (const auto& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_ = BoundingBox::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  // Sums are kept per index, so triangles sharing a vertex are smoothed together, while vertices
  // duplicated at the same place keep a hard edge.
  std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0.0f));
  // Writing the bound as i + 2 skips an incomplete last triple and avoids unsigned underflow when
  // there are no indices.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::vec3 &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);  // length is twice the area: bigger faces weigh more
    for (int k = 0; k < 3; ++k) sum[indices[i + k]] += n;
  }
  for (size_t i = 0; i < sum.size(); ++i) {
    // The length is also zero when a vertex has only triangles without area or when its face
    // normals cancel out, so it is tested before dividing.
    float len = glm::length(sum[i]);
    // A vertex no triangle uses keeps the normal it had.
    if (len > 0.0f) sum[i] /= len;
    else sum[i] = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals = std::move(sum);
}

// Recalculating normals or bounds alone leaves version_ as it was, so code that compares versions
// notices an edit only through this call.
void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

// The three vertices and their normals must already be in the arrays. The cross product gives the
// side the triangle faces; if it points against the summed normals, swapping two corners flips it.
// A dot product of zero keeps the given order.
void Mesh::AddTriangleFacingNormals(uint32_t a, uint32_t b, uint32_t c) {
  glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
  glm::vec3 want = normals[a] + normals[b] + normals[c];
  if (glm::dot(n, want) < 0.0f) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

MeshPtr Mesh::Box(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  glm::vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes.
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  // Corners are not shared between faces, so each face keeps its own flat normal: 24 vertices and
  // 12 triangles in all.
  for (const auto& f : faces) {
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // The sum is a corner of a cube reaching from -1 to 1, then scaled by the half size. For
      // size (2, 4, 6), the first corner of the +X face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
      glm::vec3 p = (f[0] + f[1] * c.x + f[2] * c.y) * h;
      AddVertex(*m, p, f[0], (c + 1.0f) * 0.5f);
    }
    m->AddTriangleFacingNormals(base, base + 1, base + 2);
    m->AddTriangleFacingNormals(base, base + 2, base + 3);
  }
  m->RecalculateBounds();
  return m;
}

namespace {

// A latitude-longitude sphere; with a non-zero stretch the two halves move apart along Y into a
// capsule.
MeshPtr RoundBody(const char* name, float radius, float stretch, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  segments = std::max(3, segments);
  rings = std::max(2, rings + (rings & 1));  // even, so a capsule splits at the equator
  for (int r = 0; r <= rings; ++r) {
    float lat = -90.0f + 180.0f * static_cast<float>(r) / static_cast<float>(rings);
    float cl = std::cos(lat * Mathf::Deg2Rad), sl = std::sin(lat * Mathf::Deg2Rad);
    // The equator ring is doubled for a capsule: one copy per half.
    int copies = (stretch > 0.0f && r == rings / 2) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      // Rings below the equator move down by half the stretch and those above move up. With
      // stretch 1 the two equator copies lie at y -0.5 and 0.5, and the quads between them form
      // the capsule's straight wall.
      float offset = stretch * (r < rings / 2 || (r == rings / 2 && copy == 0) ? -0.5f : 0.5f);
      // The last column repeats the first position with u = 1 instead of 0; without it the texture
      // would run backwards across the closing quad.
      for (int s = 0; s <= segments; ++s) {
        float lon = 360.0f * static_cast<float>(s) / static_cast<float>(segments);
        glm::vec3 n(cl * std::sin(lon * Mathf::Deg2Rad), sl, cl * std::cos(lon * Mathf::Deg2Rad));
        AddVertex(*m, n * radius + glm::vec3(0.0f, offset, 0.0f), n,
                  {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)});
      }
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  // Counted from the vertices because a capsule has one row more than a sphere: 16 rings give 17
  // rows, or 18 with the doubled equator.
  uint32_t ringRows = static_cast<uint32_t>(m->vertices.size()) / stride;
  for (uint32_t r = 0; r + 1 < ringRows; ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      // Next to a pole one triangle of the quad has no area: leave it out.
      if (r == 0) {
        m->AddTriangleFacingNormals(a, c, d);
        continue;
      }
      // In the last band c and d meet at the top pole, so only the triangle with the bottom edge
      // a-b remains.
      if (r + 2 == ringRows) {
        m->AddTriangleFacingNormals(a, b, c);
        continue;
      }
      m->AddTriangleFacingNormals(a, b, d);
      m->AddTriangleFacingNormals(a, d, c);
    }
  m->RecalculateBounds();
  return m;
}

}  // namespace

MeshPtr Mesh::Sphere(float radius, int segments, int rings) { return RoundBody("Sphere", radius, 0.0f, segments, rings); }

MeshPtr Mesh::Capsule(float radius, float height, int segments, int rings) {
  // The height includes both round ends: radius 0.5 and height 2 leave a stretch of 1. A height
  // below the diameter gives a plain sphere, taller than asked for.
  return RoundBody("Capsule", radius, std::max(0.0f, height - 2.0f * radius), segments, rings);
}

MeshPtr Mesh::Cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  segments = std::max(3, segments);
  float h = height * 0.5f;
  auto dir = [&](int s) {
    float a = 360.0f * static_cast<float>(s) / static_cast<float>(segments) * Mathf::Deg2Rad;
    return glm::vec3(std::sin(a), 0.0f, std::cos(a));
  };
  // The wall is stored as bottom and top pairs, so column s begins at index 2 * s and its
  // neighbour two further on.
  for (int s = 0; s <= segments; ++s) {
    glm::vec3 d = dir(s);
    float u = static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(*m, d * radius + glm::vec3(0, -h, 0), d, {u, 0.0f});
    AddVertex(*m, d * radius + glm::vec3(0, h, 0), d, {u, 1.0f});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
    m->AddTriangleFacingNormals(a, b, d);
    m->AddTriangleFacingNormals(a, d, c);
  }
  // The caps get their own rim vertices, because the wall's normals point sideways and sharing
  // them would round off the edge in lighting.
  for (float side : {-1.0f, 1.0f}) {
    glm::vec3 n(0.0f, side, 0.0f);
    uint32_t centre = static_cast<uint32_t>(m->vertices.size());
    AddVertex(*m, n * h, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      glm::vec3 d = dir(s);
      AddVertex(*m, d * radius + n * h, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
      m->AddTriangleFacingNormals(centre, centre + 1 + s, centre + 2 + s);
  }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Plane(float width, float depth, int subdivisions) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  // At least one cell, which also keeps the divisions below from dividing by zero. n cells a side
  // need n + 1 vertices a side: 2 cells give 9 vertices and 8 triangles.
  int n = std::max(1, subdivisions);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
      AddVertex(*m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
    }
  uint32_t stride = static_cast<uint32_t>(n + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(n); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(n); ++x) {
      uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
      m->AddTriangleFacingNormals(a, b, d);
      m->AddTriangleFacingNormals(a, d, c);
    }
  m->RecalculateBounds();
  return m;
}

MeshPtr Mesh::Merge(const std::vector<Part>& parts, const std::string& name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    const Mesh& src = *p.mesh;
    // Read before this part's vertices are added, as its indices count from its own first vertex
    // and must be shifted past those of earlier parts.
    uint32_t base = static_cast<uint32_t>(m->vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling. Scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0), still at right angles to the surface direction (1,
    // -1, 0), now (2, -1, 0).
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
    for (size_t i = 0; i < src.vertices.size(); ++i) {
      m->vertices.push_back(glm::vec3(p.transform * glm::vec4(src.vertices[i], 1.0f)));
      glm::vec3 n = i < src.normals.size() ? nm * src.normals[i] : glm::vec3(0, 1, 0);
      float len = glm::length(n);
      m->normals.push_back(len > 0.0f ? n / len : glm::vec3(0, 1, 0));
      m->uv.push_back(i < src.uv.size() ? src.uv[i] : glm::vec2(0.0f));
      // Missing colours count as white, so the merged mesh has a colour for every vertex even when
      // only some parts brought their own.
      glm::vec4 c = i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f);
      m->colors.push_back(c * p.color);
    }
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
      uint32_t a = base + src.indices[i], b = base + src.indices[i + 1], c = base + src.indices[i + 2];
      // A negative determinant means the transform turns triangles inside out; swapping two
      // corners turns them back.
      if (mirrored) std::swap(b, c);
      m->indices.insert(m->indices.end(), {a, b, c});
    }
  }
  m->RecalculateBounds();
  return m;
}

}  // namespace engine
