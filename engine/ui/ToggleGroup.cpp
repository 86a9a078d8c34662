/*
 * Keeps a list of toggles and, when one reports that it turned on, switches off the rest.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& t : toggles_)
    if (t && t->isOn()) return t.get();
  return nullptr;
}

void ToggleGroup::Add(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
  // References whose toggle is gone are swept out as well.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::TurnedOn(Toggle* on) {
  // Listeners run inside Set and may add or remove toggles, so the loop walks a copy.
  const auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.get())
      if (t != on && t->isOn()) t->Set(false, true);
}

}  // namespace engine
