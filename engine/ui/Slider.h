#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {


// A value between minValue and maxValue, shown by a fill rectangle and a handle. A press jumps
// the value to the pointer and a drag follows it (no drag threshold), even off the slider: the
// drag stays with the slider it started on. Whole-number sliders round halves to even.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;    // its anchors follow the value
  Ref<RectTransform> handleRect;  // centred on the value
  Direction direction = Direction::LeftToRight;
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  void SetRange(float min, float max);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); onValueChanged runs when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  // The rectangle the value runs along: the fill's or handle's parent, else the slider itself.
  RectTransform* trackRect() const;
  // Fill and handle to the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void Awake() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void FollowPointer(const PointerEventData& e);
  bool Vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
  bool whole_ = false;
};

}  // namespace engine
