#pragma once
#include "engine/core/Component.h"

namespace engine {

// Tells a layout group the size a child wants (negative: no wish, the child's own size counts),
// or that the group should leave it alone.
class LayoutElement : public Component {
 public:
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  bool ignoreLayout = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
