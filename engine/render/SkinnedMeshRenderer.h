#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace engine {

// A mesh bent by bones. The animation system fills `boneMatrices` every frame: for bone i, the
// matrix that carries a bind-pose vertex (in this object's space) to where bone i has moved it,
// i.e. bone-to-object x inverse bind pose. Empty, it draws the bind pose. Renderers sharing mesh
// and material draw in one instanced call, each instance bent by its own bones (at most kMaxBones).
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static constexpr int kMaxBones = 128;
  std::vector<glm::mat4> boneMatrices;
  // Extra room around the bind-pose bounds for limbs that swing out (culling only).
  float boundsPadding = 0.5f;

  bool skinned() const override { return true; }

 protected:
  BoundingBox LocalBounds() const override;
};

}  // namespace engine
