/*
 * Turns drag events into a knob position and a direction that others read from inputValue. Owns
 * filters out other fingers, and Follow does the conversion for both the first and later drag
 * events. Letting go is split: pointer up centres the knob, and end drag zeroes the output and
 * frees the stick. ResetScroll does all of this at once.
 */
#include "game/touch/ScrollCircle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "game/core/FacadeServices.h"

namespace game {

void ScrollCircle::Start() { baseRect = gameObject()->GetComponent<engine::RectTransform>(); }

engine::RectTransform* ScrollCircle::Base() {
  // Events can reach a stick made this frame, before its start step.
  if (!baseRect) baseRect = gameObject()->GetComponent<engine::RectTransform>();
  return baseRect.get();
}

void ScrollCircle::OnPointerDown(engine::PointerEventData&) {}
void ScrollCircle::OnPointerClick(engine::PointerEventData&) {}

void ScrollCircle::OnBeginDrag(engine::PointerEventData& e) {
  if (!Owns(e)) return;
  pointer_ = e.pointerId;
  Follow(e);
}

void ScrollCircle::OnDrag(engine::PointerEventData& e) {
  if (!Owns(e)) return;
  // Claiming again here lets a finger that is still dragging take the stick back after ResetScroll
  // released it.
  pointer_ = e.pointerId;
  Follow(e);
}

void ScrollCircle::OnPointerUp(engine::PointerEventData& e) {
  if (!Owns(e)) return;
  if (rockerStick) rockerStick->transform()->SetLocalPosition(glm::vec3(0.0f));
}

void ScrollCircle::OnEndDrag(engine::PointerEventData& e) {
  if (!Owns(e)) return;
  inputValue = glm::vec2(0.0f);
  pointer_ = kNoPointer;
}

void ScrollCircle::Follow(const engine::PointerEventData& e) {
  engine::RectTransform* base = Base();
  if (!base) return;
  const glm::vec3 basePos = base->transform()->position();  // screen pixels on a canvas

  movePos = glm::vec2(0.0f);
  if (Horizontal && Vertical) movePos = e.position;
  else if (Horizontal) movePos = glm::vec2(e.position.x, basePos.y);
  else if (Vertical) movePos = glm::vec2(basePos.x, e.position.y);

  // The base's own space has its origin at the base's pivot and is in canvas units, which is
  // also the knob's local space: the offset needs no screen scale folded in.
  glm::vec2 offset(0.0f);
  // When the point cannot be converted, the knob and the output keep their last values.
  if (!base->ScreenPointToLocal(movePos, offset)) return;
  // Written as a negation so that a NaN radius is caught too. The knob is then pinned to the
  // centre and nothing is divided by the radius.
  if (!(astrict > 0.0f)) {
    offset = glm::vec2(0.0f);
  } else if (glm::dot(offset, offset) > astrict * astrict) {
    // With a radius of 80, an offset of (120, 160) has length 200 and becomes (48, 64), which is
    // published as (0.6, 0.8).
    offset = glm::normalize(offset) * astrict;
  }
  if (rockerStick) rockerStick->transform()->SetLocalPosition(glm::vec3(offset, 0.0f));

  const glm::vec2 v = rockerStick ? glm::vec2(rockerStick->transform()->localPosition()) : offset;
  inputValue = astrict > 0.0f && glm::length(v) > 0.00001f ? v / astrict : glm::vec2(0.0f);
}

void ScrollCircle::ResetScroll() {
  if (rockerStick) rockerStick->transform()->SetLocalPosition(glm::vec3(0.0f));
  inputValue = glm::vec2(0.0f);
  pointer_ = kNoPointer;
}

void ScrollCircle::OnDisable() { ResetScroll(); }

void ScrollCircle::ShowCurrent(const FacadeServices& facade, const ScrollCircle* current) {
  // A null `current` hides all four sticks, and unset references are skipped.
  for (ScrollCircle* s : {facade.mainSc.get(), facade.carSc.get(), facade.farSc.get(), facade.flySc.get()})
    if (s) s->gameObject()->SetActive(s == current);
}

}  // namespace game
