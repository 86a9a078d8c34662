/*
 * Maps each touch phase to fixed lower-case text; a value outside the enum falls through to "?".
 */
#include "engine/input/Touch.h"

namespace engine {

const char* TouchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "cancelled";
  }
  return "?";
}

}  // namespace engine
