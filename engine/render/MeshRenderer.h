#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/BoundingBox.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class RenderModule;

// Draws a mesh with a material at its object's pose. Renderers that share mesh and material are
// drawn instanced, so thousands of props cost a handful of draw calls.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

  MeshPtr mesh;
  MaterialPtr material;
  bool castShadows = true;
  bool receiveShadows = true;

  // World-space box around the mesh as it is placed now (empty at the object's position without
  // a mesh).
  BoundingBox bounds() const;
  virtual bool skinned() const { return false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The box in the object's own space that culling uses.
  virtual BoundingBox LocalBounds() const;

 private:
  friend class RenderModule;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
  mutable uint64_t cachedTransformVersion_ = 0;
  mutable uint64_t cachedMeshId_ = 0;
  mutable uint32_t cachedMeshVersion_ = 0;
  mutable BoundingBox cachedBounds_;
};

}  // namespace engine
