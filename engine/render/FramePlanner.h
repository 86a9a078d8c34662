#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/FramePlan.h"

namespace engine {

class Camera;
class Frustum;
class MeshRenderer;
class RenderModule;

// Turns the live components into a FramePlan for one camera: frustum culling per renderer and per
// point or spot light,
// instanced batches by material and mesh (skinned renderers too, each instance with its own bone
// palette), the sun's shadow casters and matrix, camera-facing quads for particles and lines. Free
// of GL, so it runs (and is measured) headless. Keeps its working lists from frame to frame: once
// they have grown to a scene's size, planning allocates nothing.
class FramePlanner {
 public:
  void Build(const RenderModule& module, const Camera& camera, FramePlan& plan);

 private:
  struct Item {
    uint64_t material;
    uint64_t mesh;    // mesh id << 2 | skinned << 1 | receives shadows
    uint64_t single;  // non-zero keeps the item out of every batch
    const MeshRenderer* renderer;
    glm::uvec2 bones;  // first palette bone and count
    float distance;    // squared, from the camera (transparent surfaces)
    bool operator<(const Item& o) const {
      if (material != o.material) return material < o.material;
      if (mesh != o.mesh) return mesh < o.mesh;
      return single < o.single;
    }
    bool SameBatch(const Item& o) const { return material == o.material && mesh == o.mesh && single == o.single; }
  };
  struct Quad {
    float dist;
    SpriteVertex v[4];
  };

  void EmitBatches(const std::vector<Item>& items, bool withMaterial, FramePlan& plan, std::vector<DrawBatch>& out);
  void PlanParticles(const RenderModule& m, const Frustum& frustum, const glm::vec3& right, const glm::vec3& up,
                     FramePlan& plan);
  void PlanLines(const RenderModule& m, const glm::vec3& camRight, FramePlan& plan);
  static void PlanLocalLights(const RenderModule& m, const Frustum& frustum, FramePlan& plan);

  std::vector<Item> opaque_, casters_, transparent_;
  std::vector<Quad> blended_;
  std::vector<glm::vec3> linePoints_, lineSides_;
};

}  // namespace engine
