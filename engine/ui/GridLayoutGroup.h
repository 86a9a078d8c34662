#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a grid of equal cells, row by row from the upper left: as many columns as fit the
// width (Flexible), or a fixed number of columns or rows. With resizeToContent the group's height
// follows the number of rows.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  bool resizeToContent = false;

  // Columns and rows for a number of children at the group's current size.
  glm::ivec2 GridSize(int children) const;
  void ApplyLayout() override;
};

}  // namespace engine
