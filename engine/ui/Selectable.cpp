/*
 * Tracks by id which pointers press and hover over a widget, and turns that and its
 * interactability into a state and a tint. Pointer events only edit the two lists; the colour
 * follows when ApplyTint next runs.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {
void AddOnce(std::vector<int>& v, int id) {
  if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
void RemoveId(std::vector<int>& v, int id) { v.erase(std::remove(v.begin(), v.end(), id), v.end()); }
}  // namespace

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  UiModule* ui = UiModule::Current();
  for (const Transform* t = transform(); t; t = t->parent()) {
    // The module's node gives the group directly; without a module the object's components are
    // searched instead.
    if (ui) {
      const UiModule::Node* n = ui->NodeOf(t->gameObject());
      if (n && n->group && !n->group->interactable) return false;
      continue;
    }
    for (auto& c : t->gameObject()->components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
        if (g->isActiveAndEnabled() && !g->interactable) return false;
  }
  return true;
}

Selectable::State Selectable::state() const {
  // The order is the priority: a disabled widget reports Disabled even with pointers on it, and a
  // press beats hovering.
  if (!IsInteractable()) return State::Disabled;
  if (IsPressed()) return State::Pressed;
  if (IsHighlighted()) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyTint() {
  if (!tintTarget) return;
  // Looked up only while unset, so a graphic assigned from outside is kept.
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (state()) {
    case State::Normal: g->tint = colors.normal; break;
    case State::Highlighted: g->tint = colors.highlighted; break;
    case State::Pressed: g->tint = colors.pressed; break;
    case State::Disabled: g->tint = colors.disabled; break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  // Only a new press needs interactability. OnPointerUp has no such test, so a pointer lifted
  // after the widget was disabled is still removed.
  if (IsInteractable()) AddOnce(pressers_, e.pointerId);
}

void Selectable::OnPointerUp(PointerEventData& e) { RemoveId(pressers_, e.pointerId); }
void Selectable::OnPointerEnter(PointerEventData& e) { AddOnce(hoverers_, e.pointerId); }
void Selectable::OnPointerExit(PointerEventData& e) { RemoveId(hoverers_, e.pointerId); }

void Selectable::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->AddSelectable(this);
}

void Selectable::OnDisable() {
  // A widget that goes away mid-press comes back unpressed.
  pressers_.clear();
  hoverers_.clear();
  // Runs after the lists are emptied, so the graphic is not left in the pressed or highlighted
  // colour.
  ApplyTint();
  if (UiModule* ui = UiModule::Current()) ui->RemoveSelectable(this);
}

}  // namespace engine
