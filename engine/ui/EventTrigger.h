#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventKind.h"

namespace engine {

struct PointerEventData;

// Pointer events bound to functions instead of a handler class, as content wires its widgets.
// It takes only the kinds that have a function, so a trigger listening for clicks does not steal
// the drags of a list around it.
class EventTrigger : public Component {
 public:
  using Callback = std::function<void(PointerEventData&)>;

  void On(PointerEventKind kind, Callback fn);
  void Clear(PointerEventKind kind);
  bool Handles(PointerEventKind kind) const;
  void Fire(PointerEventKind kind, PointerEventData& e);

 private:
  std::array<std::vector<Callback>, static_cast<size_t>(PointerEventKind::Count)> callbacks_;
};

}  // namespace engine
