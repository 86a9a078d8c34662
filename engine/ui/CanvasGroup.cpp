/*
 * Registers the group with the current UI module while enabled, if there is one.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/UiModule.h"

namespace engine {

void CanvasGroup::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void CanvasGroup::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

}  // namespace engine
