#pragma once
#include <glm/glm.hpp>

namespace game {

// A role's input for this frame: the player's controls or the NPC brain fill it, locomotion and
// the camera read it, so both kinds of character move by the same rules.
class State {
 public:
  glm::vec3 move{0.0f};        // desired world-space movement
  glm::vec3 lookPos{0.0f};     // world point to look at
  glm::vec2 mouseLook{0.0f};   // camera look delta this frame
  glm::vec2 inputValue{0.0f};  // raw stick value
  bool crouch = false;
  bool jump = false;
  bool sprint = false;

  // Whenever control changes hands (vehicle, joystick swap, death) nothing may carry over.
  void ResetState();
};

}  // namespace game
