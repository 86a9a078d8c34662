#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// The rectangle of a UI object: anchors in its parent's rectangle, a pivot, a size and a
// position. The object's Transform stays the one truth of where it is: the anchored position is
// its local position measured from the anchor reference point, and a parent that changes size
// (the screen turning, a layout group) moves its children so that their anchored positions hold.
// A canvas puts its objects' world space onto the screen: world x, y are pixels from the bottom
// left, so a world position can be compared with a pointer's position directly.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  // These keep the anchored position (the rectangle moves with its new reference point).
  void SetAnchorMin(const glm::vec2& v);
  void SetAnchorMax(const glm::vec2& v);
  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  void SetPivot(const glm::vec2& v);
  void SetSizeDelta(const glm::vec2& v) { sizeDelta_ = v; }
  // The size the rectangle should have, whatever its anchors (sets the size delta to fit).
  void SetSize(const glm::vec2& size);
  // Anchors, pivot, size and position in one call, as content lays widgets out.
  void Set(const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& anchoredPosition, const glm::vec2& size);
  // Anchors 0..1 and a zero size delta: the rectangle fills its parent.
  void Stretch();

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(const glm::vec2& p);

  // In the object's own space: its origin is the pivot.
  UiRect rect() const;
  glm::vec2 size() const { return rect().size(); }

  // The parent's rectangle, or null at the top of the UI.
  RectTransform* parentRect() const;
  // The canvas this rectangle is drawn on (the nearest one above, itself included), or null.
  Canvas* canvas() const;

  // Corners on the screen in pixels: lower left, upper left, upper right, lower right.
  std::array<glm::vec2, 4> GetScreenCorners() const;
  // The screen box around the corners (the rectangle itself unless it is rotated).
  UiRect GetScreenRect() const;
  glm::vec2 ScreenCenter() const;
  glm::vec2 LocalToScreen(const glm::vec2& local) const;
  // The screen point in the rectangle's own space; false when the rectangle is degenerate.
  bool ScreenPointToLocal(const glm::vec2& screen, glm::vec2& local) const;
  bool ContainsScreenPoint(const glm::vec2& screen) const;

  // Moves the object when its anchor reference point moved (its parent changed size). The layout
  // pass calls it top down; readers of the anchored position call it themselves.
  void Sync() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  glm::vec2 AnchorReference() const;
  void KeepAnchored(const glm::vec2& anchoredBefore);

  glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, sizeDelta_{100.0f, 100.0f};
  mutable glm::vec2 ref_{0.0f};
  mutable const Transform* refParent_ = nullptr;
  mutable bool refValid_ = false;
  mutable const Transform* parentKey_ = nullptr;
  mutable Ref<RectTransform> parentRect_;
  // A canvas sets its own rectangle from the screen.
  Canvas* drivenBy_ = nullptr;
  glm::vec2 drivenSize_{0.0f};
};

}  // namespace engine
