#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips what is drawn below it to its rectangle on the screen, and pointers outside it miss
// what it clips (the minimap scrolls under its frame, a long list under its panel).
class RectMask : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
