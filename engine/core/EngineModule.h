#pragma once

namespace engine {

// A subsystem the frame loop drives (input, physics, animation, rendering, audio).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void PollInput() {}
  // After the physics-step hooks of one fixed step: simulate and dispatch contacts.
  virtual void PhysicsStep(float /*step*/) {}
  virtual void Animate(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Around a scene change: before the old scene's objects go, after the new one is built.
  virtual void SceneChanging() {}
  virtual void SceneChanged() {}
};

}  // namespace engine
