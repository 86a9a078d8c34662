#pragma once
#include "engine/core/Component.h"

namespace content {

// Development controls: WASD relative to the camera (run), shift to sprint, space to jump,
// left-button drag to look. Fills the role's input record before the game's frame registry runs.
class DevPlayerInput : public engine::Component {
 public:
  DevPlayerInput();

  float runLength = 0.8f;     // move length that plays the run
  float sprintLength = 1.5f;  // ... and the sprint

  void Update() override;
};

}  // namespace content
