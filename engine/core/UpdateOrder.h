#pragma once

namespace engine {

// Where things run within one frame. The frame's phases, in order (Engine::Frame, FramePhase):
//
//   1. input        modules poll devices or the script (EngineModule::PollInput)
//   2. physics      whole fixed steps of the accumulated scaled time: physics-step hooks, the
//                   modules' PhysicsStep (animators set to the physics step, then Bullet), contacts,
//                   routines waiting for the step
//   3. interpolate  drawn poses between the last two physics poses (EngineModule::Interpolate)
//   4. start        before-first-frame steps of components added since the last frame
//   5. update       frame steps (the game's facade runs its own update list from here)
//   6. routines     routines and delayed calls that are due
//   7. animate      animators, root motion, IK, animation events, tweens (EngineModule::Animate)
//   8. lateUpdate   after-frame steps; cameras last
//   9. render       (nothing headless)
//  10. destroy      deferred destruction, end of frame
//
// Modules run in the order the program adds them within each module phase. Within a component
// phase, components run by Component::order, lower first, then in the order they went live. Every
// order the engine and the game give a component is one of these names; a new one is added here.
struct UpdateOrder {
  // Reads this frame's input and hands it on (the touch router, input drivers of characters)
  // before any frame step acts on it.
  static constexpr int kInput = -100;
  static constexpr int kDefault = 0;
  // After-frame steps of cameras: after everything they frame has moved.
  static constexpr int kCamera = 10000;
};

}  // namespace engine
