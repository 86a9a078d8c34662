/*
 * Checks a mesh against its skeleton and deforms it on the CPU by linear blend skinning. Validate
 * reports the first problem it meets as text, while Skin does not call it and simply leaves out
 * influences whose bone has no matrix.
 */
#include "engine/anim/SkinnedMesh.h"

#include <cmath>

#include "engine/anim/Skeleton.h"

namespace engine {

std::string SkinnedMesh::Validate() const {
  const std::string who = "mesh '" + name + "'";
  if (indices.size() % 3 != 0) return who + " has an index count that is not a multiple of 3";
  for (uint32_t i : indices)
    if (i >= vertices.size())
      return who + " has index " + std::to_string(i) + " past its " + std::to_string(vertices.size()) + " vertices";
  const int bones = skeleton ? skeleton->boneCount() : 0;
  for (size_t v = 0; v < vertices.size(); ++v) {
    const SkinnedVertex& x = vertices[v];
    float sum = x.weights.x + x.weights.y + x.weights.z + x.weights.w;
    // The finite test is needed because a NaN sum would pass the tolerance comparison.
    if (!std::isfinite(sum) || std::fabs(sum - 1.0f) > 1e-3f)
      return who + " vertex " + std::to_string(v) + " has weights summing to " + std::to_string(sum);
    // Slots of zero weight may hold any bone index. Without a skeleton the bone count is 0, so any
    // positive weight is reported.
    for (int k = 0; k < 4; ++k)
      if (x.weights[k] > 0.0f && x.bones[k] >= bones)
        return who + " vertex " + std::to_string(v) + " names bone " + std::to_string(x.bones[k]) +
               " of a skeleton with " + std::to_string(bones);
  }
  return {};
}

void SkinnedMesh::Skin(const std::vector<glm::mat4>& m, std::vector<glm::vec3>& positions,
                       std::vector<glm::vec3>* normals) const {
  positions.resize(vertices.size());
  if (normals) normals->resize(vertices.size());
  for (size_t v = 0; v < vertices.size(); ++v) {
    const SkinnedVertex& x = vertices[v];
    // Blending the matrices averages their effect: with two bones at 0.5 each, one still and one
    // moved up by 2, the vertex rises by 1.
    glm::mat4 s(0.0f);
    for (int k = 0; k < 4; ++k)
      if (x.weights[k] > 0.0f && x.bones[k] < m.size()) s += m[x.bones[k]] * x.weights[k];
    positions[v] = glm::vec3(s * glm::vec4(x.position, 1.0f));
    if (normals) {
      // The 3x3 part drops the translation. Blended rotations can shorten the normal, hence the
      // rescaling below.
      glm::vec3 n = glm::mat3(s) * x.normal;
      float l = glm::length(n);
      (*normals)[v] = l > 1e-12f ? n / l : x.normal;
    }
  }
}

glm::vec3 SkinnedMesh::boundsMin() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  glm::vec3 r = vertices.front().position;
  for (const SkinnedVertex& v : vertices) r = glm::min(r, v.position);
  return r;
}

glm::vec3 SkinnedMesh::boundsMax() const {
  if (vertices.empty()) return glm::vec3(0.0f);
  glm::vec3 r = vertices.front().position;
  for (const SkinnedVertex& v : vertices) r = glm::max(r, v.position);
  return r;
}

}  // namespace engine
