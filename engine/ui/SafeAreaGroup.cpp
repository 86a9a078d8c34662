/*
 * Turns the screen insets into anchors on the parent's rectangle, with a zero size delta and
 * anchored position, so that the rectangle coincides with the safe area. If the parent is absent,
 * empty or degenerate, the anchors fall back to 0 and 1.
 */
#include "engine/ui/SafeAreaGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeAreaGroup::ApplyLayout() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  RectTransform* parent = rt->parentRect();
  const int w = Screen::width(), h = Screen::height();
  const ScreenInsets in = Screen::safeInsets();
  glm::vec2 lo(0.0f), hi(1.0f);
  if (parent) {
    // The safe area's corners in the parent's rectangle, as anchors.
    const UiRect pr = parent->rect();
    glm::vec2 a, b;
    if (pr.width > 0.0f && pr.height > 0.0f &&
        parent->ScreenPointToLocal({static_cast<float>(in.left), static_cast<float>(in.bottom)}, a) &&
        parent->ScreenPointToLocal({static_cast<float>(w - in.right), static_cast<float>(h - in.top)}, b)) {
      // For an unscaled parent 2000 pixels high that covers the screen, a bottom inset of 100
      // gives 100 / 2000 = 0.05.
      lo = (a - pr.min()) / pr.size();
      hi = (b - pr.min()) / pr.size();
    }
  }
  if (rt->anchorMin() != lo || rt->anchorMax() != hi) rt->SetAnchors(lo, hi);
  if (rt->sizeDelta() != glm::vec2(0.0f)) rt->SetSizeDelta(glm::vec2(0.0f));
  // Comes after SetAnchors, which preserves the old anchored position.
  if (rt->anchoredPosition() != glm::vec2(0.0f)) rt->SetAnchoredPosition(glm::vec2(0.0f));
}

}  // namespace engine
