/*
 * Answers screen queries from the current input module, looked up afresh on each call, and falls
 * back to the headless size, windowed mode and zero insets when there is none.
 */
#include "engine/input/Screen.h"

#include "engine/input/InputModule.h"

namespace engine {

int Screen::width() {
  InputModule* m = InputModule::Current();
  return m ? m->screenWidth() : kHeadlessWidth;
}

int Screen::height() {
  InputModule* m = InputModule::Current();
  return m ? m->screenHeight() : kHeadlessHeight;
}

bool Screen::fullScreen() {
  InputModule* m = InputModule::Current();
  return m && m->fullScreen;
}

ScreenInsets Screen::safeInsets() {
  InputModule* m = InputModule::Current();
  return m ? m->safeInsets() : ScreenInsets{};
}

}  // namespace engine
