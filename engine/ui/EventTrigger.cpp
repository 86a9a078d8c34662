/*
 * Keeps a list of callbacks per pointer event kind and runs them in the order they were added.
 * EventSystem asks Handles before it calls Fire.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

const char* PointerEventKindName(PointerEventKind k) {
  switch (k) {
    case PointerEventKind::Enter: return "enter";
    case PointerEventKind::Exit: return "exit";
    case PointerEventKind::Down: return "down";
    case PointerEventKind::Up: return "up";
    case PointerEventKind::Click: return "click";
    case PointerEventKind::InitializePotentialDrag: return "initializePotentialDrag";
    case PointerEventKind::BeginDrag: return "beginDrag";
    case PointerEventKind::Drag: return "drag";
    case PointerEventKind::EndDrag: return "endDrag";
    case PointerEventKind::Count: break;
  }
  return "?";
}

void EventTrigger::On(PointerEventKind kind, Callback fn) {
  // An empty function is dropped: it would make Handles claim the event, and calling it would
  // throw.
  if (fn) callbacks_[static_cast<size_t>(kind)].push_back(std::move(fn));
}

void EventTrigger::Clear(PointerEventKind kind) { callbacks_[static_cast<size_t>(kind)].clear(); }

bool EventTrigger::Handles(PointerEventKind kind) const { return !callbacks_[static_cast<size_t>(kind)].empty(); }

void EventTrigger::Fire(PointerEventKind kind, PointerEventData& e) {
  // A copy: a callback may add or clear functions of its own trigger.
  const std::vector<Callback> fns = callbacks_[static_cast<size_t>(kind)];
  // A callback added during this loop first runs at the next event, and one cleared meanwhile
  // still runs this time.
  for (const Callback& f : fns) f(e);
}

}  // namespace engine
