/*
 * Turns pointer positions along a track into a number, and that number back into anchors for the
 * fill and handle. Presses and drags go through FollowPointer to a fraction, then through SetValue
 * to Set, which clamps, stores, redraws and only then tells listeners. The direction picks the
 * axis and whether the fraction is mirrored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
  // std::clamp needs its low bound first, so a range given with min above max is put in order
  // here.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = Mathf::Round(v);
  return v;
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  Set(value_, true);
  // Set returns early when the value stays the same, yet its fraction can still move: 5 is half of
  // 0..10 but a quarter of 0..20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. A backward range works out: 7.5 in 10..0 gives -2.5 / -10 =
  // 0.25.
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

RectTransform* Slider::trackRect() const {
  if (RectTransform* f = fillRect.get())
    if (RectTransform* p = f->parentRect()) return p;
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRect()) return p;
  return gameObject()->GetComponent<RectTransform>();
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = Vertical() ? 1 : 0;
  if (RectTransform* f = fillRect.get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    if (Reversed()) lo[axis] = 1.0f - n;
    else hi[axis] = n;
    if (f->anchorMin() != lo || f->anchorMax() != hi) f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handleRect.get()) {
    glm::vec2 lo(0.0f), hi(1.0f);
    // Both anchors meet at one point on the slider's axis and span the other axis fully; n = 0.3
    // puts them at 0.3, or at 0.7 when reversed.
    lo[axis] = hi[axis] = Reversed() ? 1.0f - n : n;
    if (h->anchorMin() != lo || h->anchorMax() != hi) h->SetAnchors(lo, hi);
  }
}

void Slider::FollowPointer(const PointerEventData& e) {
  RectTransform* track = trackRect();
  if (!track) return;
  glm::vec2 local;
  if (!track->ScreenPointToLocal(e.position, local)) return;
  const UiRect r = track->rect();
  const int axis = Vertical() ? 1 : 0;
  const float len = r.size()[axis];
  if (len <= 0.0f) return;
  float n = (local[axis] - r.min()[axis]) / len;
  // A right-to-left slider pressed a quarter of the way from its left edge gets 0.75.
  if (Reversed()) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::Awake() { UpdateVisuals(); }

}  // namespace engine
