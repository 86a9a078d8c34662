#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/PointerSample.h"

namespace engine {

class InputModule;

// Fills the event system's pointer samples each frame: every finger of the input module as its
// own pointer (id = finger id), the mouse as pointer -1 (not in touch mode, where the mouse is
// finger 0 already), and pointers pressed by code or scripts when there is no input module.
class PointerInputAdapter {
 public:
  // The mouse counts from its first movement or press on, so a headless run with no mouse
  // events has no pointer parked at (0, 0); a window counts it from the start.
  bool mouseAlwaysPresent = false;

  std::vector<PointerSample> Collect(const InputModule* input);
  // The same into a list the caller keeps (its storage is reused frame after frame).
  void Collect(const InputModule* input, std::vector<PointerSample>& out);

  // Pointers without an input module (tests, scripted presses). A press shows as down in the next
  // collected frame, a release at the earliest in the frame after: a press is never shorter than
  // a frame.
  void Press(int pointerId, const glm::vec2& position);
  void Move(int pointerId, const glm::vec2& position);
  void Release(int pointerId);
  bool IsPressed(int pointerId) const;
  void Clear() { synthetic_.clear(); }

 private:
  struct Synthetic {
    glm::vec2 position{0.0f};
    bool downSent = false;
    bool releaseQueued = false;
    bool pressAgain = false;
    glm::vec2 pressAgainAt{0.0f};
  };
  std::map<int, Synthetic> synthetic_;
  bool mouseSeen_ = false;
  glm::vec2 lastMouse_{0.0f};
};

}  // namespace engine
