/*
 * Converts SDL mouse and finger coordinates to screen pixels and feeds finger events to the input
 * module. QueueFinger maps the event type to a phase, FingerToScreen turns the fractions into
 * window pixels, and MouseToScreen applies the scale and flips y.
 */
#include "engine/input/SdlPointer.h"

#include <cstdint>

#include <SDL.h>

#include "engine/input/InputModule.h"

namespace engine {

namespace {

// A window side of 0 gives scale 1 instead of a division by zero.
glm::vec2 Scale(glm::ivec2 window, glm::ivec2 drawable) {
  return {window.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(window.x) : 1.0f,
          window.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(window.y) : 1.0f};
}

}  // namespace

glm::vec2 SdlPointer::MouseToScreen(float x, float y, glm::ivec2 window, glm::ivec2 drawable) {
  const glm::vec2 s = Scale(window, drawable);
  // With an 800x600 window over a 1600x1200 drawable, the mouse at (100, 50) lands on (200, 1100).
  return {x * s.x, static_cast<float>(drawable.y) - y * s.y};
}

glm::vec2 SdlPointer::FingerToScreen(float x, float y, glm::ivec2 window, glm::ivec2 drawable) {
  const float w = static_cast<float>(window.x > 1 ? window.x - 1 : 0);
  const float h = static_cast<float>(window.y > 1 ? window.y - 1 : 0);
  return MouseToScreen(x * w, y * h, window, drawable);
}

bool SdlPointer::QueueFinger(InputModule& input, const SDL_Event& ev, glm::ivec2 window, glm::ivec2 drawable) {
  TouchPhase phase;
  switch (ev.type) {
    case SDL_FINGERDOWN: phase = TouchPhase::Began; break;
    case SDL_FINGERMOTION: phase = TouchPhase::Moved; break;
    case SDL_FINGERUP: phase = TouchPhase::Ended; break;
    default: return false;
  }
  const glm::vec2 p = FingerToScreen(ev.tfinger.x, ev.tfinger.y, window, drawable);
  input.QueueFinger(InputModule::FingerSource::Device, static_cast<int64_t>(ev.tfinger.fingerId), phase, p);
  return true;
}

}  // namespace engine
