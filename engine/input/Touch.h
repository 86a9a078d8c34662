#pragma once
#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels with the origin at the bottom left.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 rawPosition{0.0f};  // where the finger came down
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
  float deltaTime = 0.0f;         // seconds since the finger last moved
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

const char* TouchPhaseName(TouchPhase p);

}  // namespace engine
