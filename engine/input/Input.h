#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// Static front-end to the current engine's InputModule, as gameplay code reads input everywhere.
// With no input module everything reads as idle (no keys, zero axes, no touches).
class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // went up this frame
  // By name ("space", "left shift", "escape"); an unknown name reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();

  // "Horizontal" and "Vertical" (WASD and arrows, smoothed), "Mouse X" and "Mouse Y" (pointer
  // delta x 0.1, y up), "Mouse ScrollWheel" (notches x 0.1).
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static void ResetInputAxes();

  // 0 left (primary), 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin bottom left; z is 0.
  static glm::vec3 mousePosition();
  static glm::vec2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);
  // Desktop touch mode (--touch): the mouse acts as finger 0.
  static bool touchMode();
};

}  // namespace engine
