#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A button: a click (press and release on it without dragging away) calls onClick. Components
// that need press and release themselves (action buttons) implement the pointer handlers.
class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // What a click does, for keyboard shortcuts and tests.
  void Press();
};

}  // namespace engine
