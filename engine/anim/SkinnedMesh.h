#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

// Up to four bone influences per vertex; weights sum to 1.
struct SkinnedVertex {
  glm::vec3 position{0.0f};  // model space, bind pose
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};  // RGBA, 0..1
  glm::u8vec4 bones{0};
  glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

// A triangle mesh bound to a skeleton. The renderer draws it with the animator's bone matrices
// (Animator::boneMatrices, model space) after the model object's world matrix.
class SkinnedMesh {
 public:
  std::string name;
  std::shared_ptr<const Skeleton> skeleton;
  std::vector<SkinnedVertex> vertices;
  // Triangles; cross(v1 - v0, v2 - v0) points out of the surface.
  std::vector<uint32_t> indices;

  // Empty when usable, else what is wrong (indices past the end, bones the skeleton lacks, weights
  // that do not sum to 1).
  std::string Validate() const;
  // Deformed positions and normals in model space, as the vertex shader computes them.
  void Skin(const std::vector<glm::mat4>& boneMatrices, std::vector<glm::vec3>& positions,
            std::vector<glm::vec3>* normals = nullptr) const;
  // Bind-pose bounds.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;
};

}  // namespace engine
