#pragma once
#include "engine/core/Component.h"
#include "game/core/AnimatorStates.h"

namespace game {

// A pickup as the role that drops it reaches it: what it gives, its set-up and the start of its
// lifetime. The pickup itself is the combat library's Prop, which sits above the role in the
// game's stack.
class PropBase : public engine::Component {
 public:
  PropBase();
  ~PropBase() override;

  AnimatorStates::PropType propType = AnimatorStates::PropType::钱;

  virtual void Init() = 0;
  // Starts the lifetime of a dropped pickup.
  virtual void ResetTime() = 0;
};

}  // namespace game
