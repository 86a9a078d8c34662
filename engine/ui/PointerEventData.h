#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Graphic;

// The topmost UI graphic under a point.
struct UiRaycastResult {
  Ref<SceneObject> gameObject;
  Graphic* graphic = nullptr;
  int depth = 0;  // draw order: higher is in front
  glm::vec2 screenPosition{0.0f};
  bool valid() const { return static_cast<bool>(gameObject); }
};

// One pointer (the mouse, or one finger) as the event system tracks it; every handler gets it.
// Positions are screen pixels, bottom-left origin.
struct PointerEventData {
  static constexpr int kMouseId = -1;

  int pointerId = 0;
  bool isMouse = false;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 pressPosition{0.0f};

  Ref<SceneObject> pointerEnter;     // the object the pointer is over
  Ref<SceneObject> pointerPress;     // the object that took the press (or gets the click)
  Ref<SceneObject> rawPointerPress;  // the object hit when pressing
  Ref<SceneObject> pointerDrag;      // the object that takes drags
  std::vector<Ref<SceneObject>> hovered;  // objects that had an enter and no exit yet

  UiRaycastResult pointerCurrentRaycast;
  UiRaycastResult pointerPressRaycast;

  bool pressed = false;         // held down now
  bool pressedOverUi = false;   // went down over a UI target (else the touch belongs to the world)
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0.0;

  SceneObject* enterObject() const { return pointerEnter.get(); }
  SceneObject* pressObject() const { return pointerPress.get(); }
  SceneObject* dragObject() const { return pointerDrag.get(); }
};

}  // namespace engine
