#pragma once
#include <glm/glm.hpp>

namespace engine {

// One pointer this frame as the event system consumes it: the mouse, or one finger.
struct PointerSample {
  enum class Phase { Hover, Down, Held, Up, Cancel };
  int pointerId = 0;
  glm::vec2 position{0.0f};  // screen pixels, bottom-left origin
  Phase phase = Phase::Held;
  bool isMouse = false;  // the mouse keeps hovering after a release; a lifted finger is gone
};

}  // namespace engine
