#pragma once

namespace engine {

class Camera;
class RenderModule;
struct FramePlan;

// Turns the live components into a FramePlan for one camera: frustum culling, instanced batches by
// material and mesh, the sun's shadow casters and matrix, camera-facing quads for particles and
// lines. Free of GL, so it runs (and is measured) headless.
class FramePlanner {
 public:
  static void Build(const RenderModule& module, const Camera& camera, FramePlan& plan);
};

}  // namespace engine
