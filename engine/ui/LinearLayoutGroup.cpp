/*
 * Measures the listed children, optionally resizes the group along its line, then places the
 * children one after another. The axis indices main and cross let one body serve both rows and
 * columns. Without a RectTransform on its object it does nothing.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LinearLayoutGroup::ApplyLayout() {
  RectTransform* self = gameObject()->GetComponent<RectTransform>();
  if (!self) return;
  const std::vector<Child> kids = LayoutChildren();
  const int main = vertical_ ? 1 : 0, cross = 1 - main;

  std::vector<glm::vec2> sizes;
  sizes.reserve(kids.size());
  float content = 0.0f;
  for (const Child& k : kids) {
    sizes.push_back(PreferredSize(k));
    content += sizes.back()[main];
  }
  if (!kids.empty()) content += spacing * static_cast<float>(kids.size() - 1);
  const float padMain = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
  const float padCross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;

  // This must come before inner is computed, which reads the group's size again.
  if (resizeToContent) {
    glm::vec2 s = self->size();
    s[main] = content + padMain;
    if (s != self->size()) self->SetSize(s);
  }
  const glm::vec2 inner = self->size() - glm::vec2(vertical_ ? padCross : padMain, vertical_ ? padMain : padCross);
  const float crossFactor = vertical_ ? HorizontalFactor(childAlignment) : VerticalFactor(childAlignment);
  const float mainFactor = vertical_ ? VerticalFactor(childAlignment) : HorizontalFactor(childAlignment);

  // Positions from the upper-left corner, y downwards.
  float pos = std::max(0.0f, inner[main] - content) * mainFactor;
  for (size_t i = 0; i < kids.size(); ++i) {
    glm::vec2 size = sizes[i];
    if (controlChildCrossSize) size[cross] = inner[cross];
    glm::vec2 at;
    at[main] = pos;
    // With 100 across, a child of 60 and a factor of 0.5, the offset is 20; a child that fills the
    // group gets 0.
    at[cross] = (inner[cross] - size[cross]) * crossFactor;
    at += glm::vec2(padding.left, padding.top);
    Place(kids[i].rect, at, size);
    // When the content is longer than the inner length, pos started at 0 and the last children run
    // past the far edge.
    pos += size[main] + spacing;
  }
}

}  // namespace engine
