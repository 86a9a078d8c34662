#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

// At most one of its toggles is on (exactly one unless allowSwitchOff): the quality level choice.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The toggle that is on, or null.
  Toggle* ActiveToggle() const;
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  void TurnedOn(Toggle* t);

  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
