/*
 * Clicks and direct Press calls pass the same check before onClick fires.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
