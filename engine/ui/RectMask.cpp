/*
 * Registers the mask with the current UI module while enabled, if one exists.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UiModule.h"

namespace engine {

void RectMask::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void RectMask::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

}  // namespace engine
