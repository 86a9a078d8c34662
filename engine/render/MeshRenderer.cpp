/*
 * Registers mesh renderers with the render module and supplies their world-space boxes, recomputed
 * only when the transform or mesh has changed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

BoundingBox MeshRenderer::LocalBounds() const { return mesh ? mesh->bounds() : BoundingBox{}; }

BoundingBox MeshRenderer::bounds() const {
  const Transform* t = transform();
  uint64_t meshId = mesh ? mesh->id() : 0;
  uint32_t meshVersion = mesh ? mesh->version() : 0;
  // The id catches a swapped mesh and the version an edited one. Editing vertices without
  // MarkChanged leaves the old box in use.
  if (t->version() != cachedTransformVersion_ || meshId != cachedMeshId_ || meshVersion != cachedMeshVersion_) {
    cachedBounds_ = LocalBounds().Transformed(t->localToWorldMatrix());
    cachedTransformVersion_ = t->version();
    cachedMeshId_ = meshId;
    cachedMeshVersion_ = meshVersion;
  }
  return cachedBounds_;
}

void MeshRenderer::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
}

void MeshRenderer::OnDisable() {
  if (module_) module_->Remove(this);
}

}  // namespace engine
