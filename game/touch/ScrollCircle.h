#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace game {

class FacadeServices;

// The on-screen virtual joystick: a base rectangle with a knob (`rockerStick`) that follows the
// finger up to the ring. `inputValue` is the published direction, read (never pushed) by whoever
// drives with it: length 1 at full deflection, 0 at rest.
//
// The finger's offset is measured in the base's own units (canvas units), not in screen pixels:
// on a canvas scaled to a smaller screen the knob still travels to the ring and a full deflection
// still reads 1, so steering does not depend on the screen size.
//
// One finger owns the stick from its first drag to its release; another finger landing on the
// same stick is ignored until then.
class ScrollCircle : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  static constexpr int kNoPointer = -1000;

  engine::Ref<engine::RectTransform> rockerStick;  // the knob, a child of the base
  bool Horizontal = true;                           // the knob follows the finger sideways
  bool Vertical = true;                             // the knob follows the finger up and down
  float astrict = 80.0f;                            // ring radius, canvas units
  glm::vec2 inputValue{0.0f};                       // the published direction, length <= 1
  engine::Ref<engine::RectTransform> baseRect;      // the joystick's own rectangle, set at start
  glm::vec2 movePos{0.0f};                          // pointer position after axis locking (screen)

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // Centres the knob, zeroes the output and lets go of the finger that held it.
  void ResetScroll();

  // Shows `current` and hides the facade's other sticks: only the stick in use is on screen (a
  // hidden stick publishes nothing).
  static void ShowCurrent(const FacadeServices& facade, const ScrollCircle* current);

  // The finger holding the stick, kNoPointer when none.
  int pointerId() const { return pointer_; }

  void Start() override;
  // A hidden stick publishes nothing: it may have been hidden mid-drag.
  void OnDisable() override;

 private:
  engine::RectTransform* Base();
  void Follow(const engine::PointerEventData& e);
  bool Owns(const engine::PointerEventData& e) const { return pointer_ == kNoPointer || pointer_ == e.pointerId; }

  int pointer_ = kNoPointer;
};

}  // namespace game
