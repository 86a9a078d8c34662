#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in one column (vertical) or one row (horizontal), `spacing` apart. Along the line
// each child keeps its preferred size; across it a child fills the group when
// controlChildCrossSize is set. With resizeToContent the group grows or shrinks along its line to
// fit its children (a list whose entries come and go).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool controlChildCrossSize = true;
  bool resizeToContent = false;

  void ApplyLayout() override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

}  // namespace engine
