/*
 * Sorts the pieces of a layout into groups by look and map square, then merges each group into one
 * mesh. Build adds solids, decorations and water surfaces as parts made of a shared unit mesh, a
 * transform and a colour. LookOf picks the look from the material, and Cone supplies the one unit
 * shape made here by hand. Nothing is kept between calls, so the result depends on the layout
 * alone.
 */
#include "content/city/CityMeshBuilder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

namespace content::city {

CityMeshBuilder::Look CityMeshBuilder::LookOf(CityMaterial m) {
  switch (m) {
    case CityMaterial::Window:
    case CityMaterial::LampLight:
    case CityMaterial::Sign:
      return Look::Glow;
    case CityMaterial::Water:
      return Look::Water;
    default:
      return Look::Lit;
  }
}

engine::MeshPtr CityMeshBuilder::Cone(int segments) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "cone";
  const float r = 0.5f, pi2 = 6.2831853f;
  // Corners are not shared between faces: each push adds a new vertex with its own normal, which
  // keeps the faces flat. Eight segments give 8 x 6 = 48 vertices.
  auto push = [&](glm::vec3 p, glm::vec3 n) {
    m->vertices.push_back(p);
    m->normals.push_back(n);
    m->uv.push_back({0.0f, 0.0f});
    return static_cast<uint32_t>(m->vertices.size() - 1);
  };
  const glm::vec3 tip{0.0f, 0.5f, 0.0f};
  for (int i = 0; i < segments; ++i) {
    float a0 = pi2 * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = pi2 * static_cast<float>(i + 1) / static_cast<float>(segments);
    glm::vec3 p0{r * std::sin(a0), -0.5f, r * std::cos(a0)}, p1{r * std::sin(a1), -0.5f, r * std::cos(a1)};
    glm::vec3 n = glm::normalize(glm::cross(p1 - p0, tip - p0));
    // The vector tested runs from the base centre to the middle of the base edge, so a negative
    // dot product means the normal points into the cone and is turned round.
    if (glm::dot(n, 0.5f * (p0 + p1) - glm::vec3(0, -0.5f, 0)) < 0.0f) n = -n;
    m->AddTriangleFacingNormals(push(p0, n), push(p1, n), push(tip, n));
    glm::vec3 down{0.0f, -1.0f, 0.0f};
    m->AddTriangleFacingNormals(push(p0, down), push(glm::vec3(0, -0.5f, 0), down), push(p1, down));
  }
  m->MarkChanged();
  return m;
}

std::vector<CityMeshBuilder::Chunk> CityMeshBuilder::Build(const CityLayout& layout) {
  const engine::MeshPtr box = engine::Mesh::Box();
  const engine::MeshPtr sphere = engine::Mesh::Sphere(0.5f, 8, 6);
  const engine::MeshPtr cylinder = engine::Mesh::Cylinder(0.5f, 2.0f, 8);
  const engine::MeshPtr cone = Cone();
  auto meshOf = [&](CityShape s) -> const engine::MeshPtr& {
    switch (s) {
      case CityShape::Sphere:
        return sphere;
      case CityShape::Cylinder:
        return cylinder;
      case CityShape::Cone:
        return cone;
      case CityShape::Box:
        break;
    }
    return box;
  };
  const glm::vec3 origin = layout.ExtentMin();

  // (look, chunk x, chunk z); pieces larger than a chunk go to chunk (-1, -1), drawn whole.
  std::map<std::tuple<int, int, int>, std::vector<engine::Mesh::Part>> groups;
  auto add = [&](CityShape shape, const CityBox& b, CityMaterial mat, glm::vec3 color) {
    glm::vec3 size = 2.0f * b.half;
    if (shape == CityShape::Cylinder) size.y = b.half.y;  // the cylinder is 2 m tall
    glm::mat4 t =
        glm::translate(glm::mat4(1.0f), b.center) * glm::mat4_cast(b.rotation) * glm::scale(glm::mat4(1.0f), size);
    int cx = -1, cz = -1;
    // The unrotated size is compared and the centre alone picks the square, so a piece may reach
    // over its edge. With origin.x at -390, a centre at x = 0 gives floor(390 / 128) = 3.
    if (std::max(size.x, size.z) <= kChunkSize) {
      cx = static_cast<int>(std::floor((b.center.x - origin.x) / kChunkSize));
      cz = static_cast<int>(std::floor((b.center.z - origin.z) / kChunkSize));
    }
    groups[{static_cast<int>(LookOf(mat)), cx, cz}].push_back({meshOf(shape), t, glm::vec4(color, 1.0f)});
  };
  for (const CitySolid& s : layout.solids) add(CityShape::Box, s.box, s.material, s.color);
  for (const CityDeco& d : layout.decos) add(d.shape, d.box, d.material, d.color);
  for (const CityWater& w : layout.water) {
    // Only the surface shows: a thin sheet at the top of the volume.
    CityBox sheet = w.box;
    sheet.center.y = w.box.center.y + w.box.half.y - 0.01f;
    sheet.half.y = 0.01f;
    add(CityShape::Box, sheet, CityMaterial::Water, {0.22f, 0.42f, 0.55f});
  }

  // Indexed by the number of the Look, so the order must match the enum.
  static const char* const lookNames[] = {"lit", "glow", "water"};
  std::vector<Chunk> out;
  // The map is sorted by key, so chunks come out by look, then by square, in the same order for
  // the same layout.
  for (auto& [key, parts] : groups) {
    auto [look, cx, cz] = key;
    Chunk c;
    c.look = static_cast<Look>(look);
    c.name = lookNames[look];
    if (cx < 0) {
      c.name += "_all";
    } else {
      c.name += '_';
      c.name += std::to_string(cx);
      c.name += '_';
      c.name += std::to_string(cz);
    }
    c.mesh = engine::Mesh::Merge(parts, c.name);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace content::city
