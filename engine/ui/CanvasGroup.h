#pragma once
#include "engine/core/Component.h"

namespace engine {

// A transparency group: multiplies the alpha of everything below it, and can make that part of
// the UI let pointers through (blocksRaycasts false: touches reach the world) or refuse input
// (interactable false: its buttons and sliders ignore presses but still stop pointers).
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
