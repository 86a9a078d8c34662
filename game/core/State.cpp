/*
 * Puts every input field back to zero or false in one call.
 */
#include "game/core/State.h"

namespace game {

void State::ResetState() {
  move = glm::vec3(0.0f);
  lookPos = glm::vec3(0.0f);
  mouseLook = glm::vec2(0.0f);
  inputValue = glm::vec2(0.0f);
  crouch = false;
  jump = false;
  sprint = false;
}

}  // namespace game
