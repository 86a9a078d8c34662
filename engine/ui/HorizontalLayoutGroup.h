#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

// A row of children, left to right: a bar of buttons.
class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

}  // namespace engine
