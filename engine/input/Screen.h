#pragma once
#include "engine/input/ScreenInsets.h"

namespace engine {

// The size of the drawable screen in pixels. Headless runs (and a run with no input module) have
// a 1280x720 landscape screen; the window updates it when it is resized.
class Screen {
 public:
  static constexpr int kHeadlessWidth = 1280;
  static constexpr int kHeadlessHeight = 720;
  static int width();
  static int height();
  static bool fullScreen();
  // The edges the UI keeps clear of (a phone's camera cut-out): none headless unless a script or
  // the setting gives them.
  static ScreenInsets safeInsets();
};

}  // namespace engine
