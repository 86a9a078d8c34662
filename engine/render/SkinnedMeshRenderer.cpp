/*
 * Widens the mesh bounds by boundsPadding, leaving room for limbs that bones move.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

BoundingBox SkinnedMeshRenderer::LocalBounds() const {
  BoundingBox b = MeshRenderer::LocalBounds();
  b.extents += glm::vec3(boundsPadding);
  return b;
}

}  // namespace engine
