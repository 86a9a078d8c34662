#pragma once
#include "engine/core/Component.h"

namespace game {

// The quit button's target.
class Exit : public engine::Component {
 public:
  void ExitApp();
};

}  // namespace game
