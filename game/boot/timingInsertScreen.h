#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// Asks the host for an advertisement every 30 s for the whole run; its object outlives every
// scene change, so the timer never restarts.
class timingInsertScreen : public engine::Component {
 public:
  static constexpr float kInterval = 30.0f;

  // Keeps its object across scenes (it must be a root object) and starts the timer.
  void Start() override;

 private:
  engine::Routine Timer();
};

}  // namespace game
