#pragma once
#include <memory>

#include "content/humanoid/HumanoidLook.h"
#include "engine/anim/SkinnedMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace content {

// The low-poly figure: one box per body part, each moving rigidly with its bone, coloured by the
// look (skin, hair, shirt, sleeves, trousers, shoes, headgear) with eyes so the facing reads.
class HumanoidMesh {
 public:
  static const std::shared_ptr<const engine::SkinnedMesh>& Get(HumanoidLook look);
  // The same figure as the renderer's mesh (shared by every model of the look) and the one
  // material all looks share: the colours are in the vertices.
  static const engine::MeshPtr& RenderMesh(HumanoidLook look);
  static const engine::MaterialPtr& Material();
};

}  // namespace content
