#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

// A vertical list, top down: the quest list, a settings column.
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace engine
