#pragma once
#include <glm/glm.hpp>

union SDL_Event;

namespace engine {

class InputModule;

// Where SDL's pointer and finger events land on the screen (pixels, origin at the bottom left,
// y up). The mouse reports window pixels, y down; a finger reports 0..1 of the window, y down,
// where SDL (X11 and Android alike) divides by the window's size less one pixel, so 1 is the last
// pixel. Both go through the same window-to-drawable scale, so a finger on a pixel and the desktop
// touch mode's mouse on that pixel give the same point.
class SdlPointer {
 public:
  // Window pixels of the mouse to screen pixels.
  static glm::vec2 MouseToScreen(float x, float y, glm::ivec2 window, glm::ivec2 drawable);
  // SDL's finger fractions to screen pixels.
  static glm::vec2 FingerToScreen(float x, float y, glm::ivec2 window, glm::ivec2 drawable);
  // Queues a finger down, motion or up as a device finger of `input`; false (and nothing queued)
  // for any other event.
  static bool QueueFinger(InputModule& input, const SDL_Event& ev, glm::ivec2 window, glm::ivec2 drawable);
};

}  // namespace engine
