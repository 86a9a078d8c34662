/*
 * Joins the current UI module while enabled and leaves it when disabled, if there is one.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/UiModule.h"

namespace engine {

void LayoutElement::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void LayoutElement::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

}  // namespace engine
