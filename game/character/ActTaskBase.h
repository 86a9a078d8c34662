#pragma once
#include "engine/core/Component.h"

namespace game {

// A mission point as the layers below the missions see it: its object stands on the point and is
// active while the point takes part in a running mission (the quest arrow points at the nearest
// such). The missions library's ActTask fills in the rest.
class ActTaskBase : public engine::Component {
 public:
  ActTaskBase();
  ~ActTaskBase() override;
};

}  // namespace game
