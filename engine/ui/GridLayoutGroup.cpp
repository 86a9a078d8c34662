/*
 * Places children in equal cells. ApplyLayout collects them, has GridSize settle columns and rows,
 * optionally adjusts its own height, then aligns the whole block inside the padding and places
 * each child by index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

glm::ivec2 GridLayoutGroup::GridSize(int n) const {
  const RectTransform* self = gameObject()->GetComponent<RectTransform>();
  int cols = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    cols = std::max(1, (n + rows - 1) / rows);
  } else if (self) {
    const float inner = self->size().x - padding.left - padding.right;
    // The last column needs no spacing after it, so one spacing is added to the width: 430 with
    // cells of 100 and spacing 10 gives 440 / 110 = 4. The small term keeps rounding from losing a
    // column that fits exactly.
    cols = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
  }
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  return {cols, rows};
}

void GridLayoutGroup::ApplyLayout() {
  RectTransform* self = gameObject()->GetComponent<RectTransform>();
  if (!self) return;
  const std::vector<Child> kids = LayoutChildren();
  const glm::ivec2 grid = GridSize(static_cast<int>(kids.size()));
  const int cols = grid.x, rows = grid.y;
  const glm::vec2 content(cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
                          rows * cellSize.y + std::max(0, rows - 1) * spacing.y);
  if (resizeToContent) {
    glm::vec2 s = self->size();
    // Only the height changes, so the column count taken from the width still holds.
    s.y = content.y + padding.top + padding.bottom;
    if (s != self->size()) self->SetSize(s);
  }
  const glm::vec2 inner = self->size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
  // Content larger than the group starts at the padding instead of moving out past it.
  const glm::vec2 start(padding.left + std::max(0.0f, inner.x - content.x) * HorizontalFactor(childAlignment),
                        padding.top + std::max(0.0f, inner.y - content.y) * VerticalFactor(childAlignment));
  for (size_t i = 0; i < kids.size(); ++i) {
    const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    const glm::vec2 at = start + glm::vec2(c * (cellSize.x + spacing.x), r * (cellSize.y + spacing.y));
    Place(kids[i].rect, at, cellSize);
  }
}

}  // namespace engine
