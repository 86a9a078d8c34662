#pragma once

namespace engine {

// A subsystem the frame loop drives (input, physics, animation, rendering, audio), in the phases
// listed in UpdateOrder.h.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void PollInput() {}
  // After the physics-step hooks of one fixed step: simulate and dispatch contacts.
  virtual void PhysicsStep(float /*step*/) {}
  // Once a frame after its physics steps, when scaled time moved: `alpha` is how far the frame's
  // end lies into the next step (0..1), for drawn poses between the last two physics poses.
  virtual void Interpolate(float /*alpha*/) {}
  virtual void Animate(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Around a scene change: before the old scene's objects go, after the new one is built.
  virtual void SceneChanging() {}
  virtual void SceneChanged() {}
};

}  // namespace engine
