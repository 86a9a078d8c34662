/*
 * Holds an on/off state, shows it through the mark and reports changes to the group and listeners.
 * Clicks and setters all end in Set, which does nothing when the state is unchanged.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::ShowMark() {
  if (Graphic* g = graphic.get()) g->SetEnabled(on_);
}

void Toggle::Set(bool on, bool notify) {
  if (on == on_) return;
  on_ = on;
  ShowMark();
  // on_ is already set here, and the others are switched off, with their own listeners told,
  // before this toggle's listeners run.
  if (on_)
    if (ToggleGroup* g = group_.get()) g->TurnedOn(this);
  if (notify) onValueChanged.Invoke(on_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->Remove(this);
  group_ = g;
  if (g) {
    g->Add(this);
    if (on_) g->TurnedOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (on_ && group_ && !group_->allowSwitchOff) return;  // the group keeps one on
  SetIsOn(!on_);
}

void Toggle::Awake() { ShowMark(); }

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Remove(this);
}

}  // namespace engine
