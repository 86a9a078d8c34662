/*
 * Turns each frame's pointer samples into enter, exit, press, click and drag calls on UI
 * components. Process finds the object under a pointer, then runs Press or Release, EnterExit and
 * Drag on the state kept for that pointer id. Those steps look up a handler with GetEventHandler,
 * which climbs through the parents, and call it with Execute. The state lives in pointers_ between
 * frames, so Release and Drag rely on what Press stored there. Handlers run in the middle of all
 * this and may change the scene, which is why targets are held as Ref and Reset can be postponed.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

double Now() {
  Engine* e = Engine::Current();
  return e ? e->time().unscaledTime : 0.0;
}

// The casts are not checked, so the caller must have seen Handles return true for this component
// and kind. Both functions test for EventTrigger first and must keep agreeing on that.
void Call(Component* c, PointerEventKind k, PointerEventData& e) {
  if (auto* t = dynamic_cast<EventTrigger*>(c)) {
    t->Fire(k, e);
    return;
  }
  switch (k) {
    case PointerEventKind::Enter: dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(e); break;
    case PointerEventKind::Exit: dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(e); break;
    case PointerEventKind::Down: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(e); break;
    case PointerEventKind::Up: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(e); break;
    case PointerEventKind::Click: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(e); break;
    case PointerEventKind::InitializePotentialDrag:
      dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(e);
      break;
    case PointerEventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(e); break;
    case PointerEventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(e); break;
    case PointerEventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(e); break;
    case PointerEventKind::Count: break;
  }
}

}  // namespace

// An EventTrigger answers by its registered callbacks, not by its interfaces, so one without a
// callback for this kind does not stop the search through the parents.
bool EventSystem::Handles(Component* c, PointerEventKind k) {
  if (auto* t = dynamic_cast<EventTrigger*>(c)) return t->Handles(k);
  switch (k) {
    case PointerEventKind::Enter: return dynamic_cast<IPointerEnterHandler*>(c) != nullptr;
    case PointerEventKind::Exit: return dynamic_cast<IPointerExitHandler*>(c) != nullptr;
    case PointerEventKind::Down: return dynamic_cast<IPointerDownHandler*>(c) != nullptr;
    case PointerEventKind::Up: return dynamic_cast<IPointerUpHandler*>(c) != nullptr;
    case PointerEventKind::Click: return dynamic_cast<IPointerClickHandler*>(c) != nullptr;
    case PointerEventKind::InitializePotentialDrag: return dynamic_cast<IInitializePotentialDragHandler*>(c) != nullptr;
    case PointerEventKind::BeginDrag: return dynamic_cast<IBeginDragHandler*>(c) != nullptr;
    case PointerEventKind::Drag: return dynamic_cast<IDragHandler*>(c) != nullptr;
    case PointerEventKind::EndDrag: return dynamic_cast<IEndDragHandler*>(c) != nullptr;
    case PointerEventKind::Count: break;
  }
  return false;
}

SceneObject* EventSystem::GetEventHandler(SceneObject* obj, PointerEventKind kind) {
  for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    SceneObject* o = t->gameObject();
    // An inactive or destroyed object is passed over, but the climb goes on to its parents.
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && Handles(c.get(), kind)) return o;
  }
  return nullptr;
}

bool EventSystem::Execute(SceneObject* obj, PointerEventKind kind, PointerEventData& e) {
  if (!obj || obj->destroyed()) return false;
  // Handlers may add, remove or destroy components: collect first, then call what is still live.
  std::vector<Ref<Component>> targets;
  for (auto& c : obj->components())
    if (c->isActiveAndEnabled() && Handles(c.get(), kind)) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get())
      if (c->PrepareForHook()) Call(c, kind, e);
  // Tells whether handlers were found, even if an earlier one destroyed a later one before its
  // turn.
  return !targets.empty();
}

SceneObject* EventSystem::ExecuteHierarchy(SceneObject* obj, PointerEventKind kind, PointerEventData& e) {
  SceneObject* h = GetEventHandler(obj, kind);
  if (h) Execute(h, kind, e);
  return h;
}

PointerEventData& EventSystem::State(const PointerSample& s, bool& fresh) {
  auto& slot = pointers_[s.pointerId];
  fresh = !slot;
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = s.pointerId;
    slot->position = s.position;
  }
  slot->isMouse = s.isMouse;
  return *slot;
}

void EventSystem::Process(const std::vector<PointerSample>& samples) {
  processing_ = true;
  // A handful of pointers: a kept list beats a set that allocates every frame.
  std::vector<int>& seen = seen_;
  seen.clear();
  for (const PointerSample& s : samples) {
    if (std::find(seen.begin(), seen.end(), s.pointerId) != seen.end()) continue;  // one sample per pointer and frame
    seen.push_back(s.pointerId);
    bool fresh;
    PointerEventData& d = State(s, fresh);
    // Taken before the stored position is overwritten on the next line.
    d.delta = fresh ? glm::vec2(0.0f) : s.position - d.position;
    d.position = s.position;
    d.pointerCurrentRaycast = ui_.RaycastTop(s.position);
    SceneObject* over = d.pointerCurrentRaycast.gameObject.get();

    const bool up = s.phase == PointerSample::Phase::Up || s.phase == PointerSample::Phase::Cancel;
    bool down = s.phase == PointerSample::Phase::Down && !d.pressed;
    // A finger we never saw go down arrives already held: it still presses.
    if (!s.isMouse && s.phase == PointerSample::Phase::Held && !d.pressed && fresh) down = true;
    if (down) Press(d, over);
    if (up && d.pressed) Release(d, over, s.phase == PointerSample::Phase::Cancel);
    // A mouse still points at something after its button goes up, so it keeps getting enter and
    // exit. Drag then returns at once, because the pointer is no longer pressed.
    if (!up || s.isMouse) {
      if (d.pointerEnter.get() != over) EnterExit(d, over);
      Drag(d);
    }
    if (up && !s.isMouse) {
      EnterExit(d, nullptr);  // a lifted finger leaves everything it was over
      pointers_.erase(s.pointerId);
    }
  }
  // Pointers without a sample: the device lost them. Release without a click and forget fingers.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (std::find(seen.begin(), seen.end(), it->first) != seen.end()) {
      ++it;
      continue;
    }
    PointerEventData& d = *it->second;
    if (d.pressed) Release(d, nullptr, true);
    EnterExit(d, nullptr);
    // The mouse's state goes too, so its next sample starts afresh with a zero delta.
    it = pointers_.erase(it);
  }
  processing_ = false;
  // Carries out a Reset that a handler asked for during the loop, once no reference into pointers_
  // is in use.
  if (resetPending_) {
    resetPending_ = false;
    pointers_.clear();
  }
}

// Starts a press: enter events come before the down event, and the drag handler is chosen now and
// kept until release, wherever the pointer moves. The threshold is switched back on first, so that
// an InitializePotentialDrag handler can turn it off for this press alone.
void EventSystem::Press(PointerEventData& d, SceneObject* over) {
  d.pressed = true;
  d.pressedOverUi = over != nullptr;
  d.eligibleForClick = true;
  d.delta = glm::vec2(0.0f);
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  if (d.pointerEnter.get() != over) EnterExit(d, over);

  SceneObject* pressed = ExecuteHierarchy(over, PointerEventKind::Down, d);
  // No down handler: whoever takes the click still counts as pressed.
  if (!pressed) pressed = GetEventHandler(over, PointerEventKind::Click);
  const double now = Now();
  if (pressed && pressed == d.pointerPress.get() && now - d.clickTime < multiClickTime) ++d.clickCount;
  else d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = over;
  d.pointerDrag = GetEventHandler(over, PointerEventKind::Drag);
  if (SceneObject* drag = d.pointerDrag.get()) Execute(drag, PointerEventKind::InitializePotentialDrag, d);
}

// Ends a press in the order up, click, end drag. The pressed flag is cleared last, so these
// handlers still see the pointer as pressed.
void EventSystem::Release(PointerEventData& d, SceneObject* over, bool cancelled) {
  Execute(d.pointerPress.get(), PointerEventKind::Up, d);
  // Looked up after the up handlers have run, so a button deactivated by one of them gets no
  // click.
  SceneObject* clickHandler = GetEventHandler(over, PointerEventKind::Click);
  // The object that took the press must also be the nearest click handler under the release. A
  // child that handles down but not click therefore keeps its parent from being clicked.
  if (!cancelled && d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick)
    Execute(clickHandler, PointerEventKind::Click, d);
  d.eligibleForClick = false;
  d.pointerPress.reset();
  d.rawPointerPress.reset();
  if (d.pointerDrag && d.dragging) Execute(d.pointerDrag.get(), PointerEventKind::EndDrag, d);
  d.dragging = false;
  d.pointerDrag.reset();
  d.pressed = false;
}

void EventSystem::Drag(PointerEventData& d) {
  // A pointer that did not move sends no drag event. Press zeroes the delta, so a drag cannot
  // begin in the frame of the press either.
  if (!d.pressed || !d.pointerDrag || d.delta == glm::vec2(0.0f)) return;
  if (!d.dragging) {
    const glm::vec2 moved = d.position - d.pressPosition;
    // Measured from where the press began, not per frame, and squared to avoid a root. With a
    // threshold of 10, a move of (6, 7) gives 85 < 100 and waits; (6, 8) gives 100 and starts the
    // drag.
    if (d.useDragThreshold && glm::dot(moved, moved) < pixelDragThreshold * pixelDragThreshold) return;
    Execute(d.pointerDrag.get(), PointerEventKind::BeginDrag, d);
    d.dragging = true;
  }
  // The drag belongs to its handler now: whatever else took the press hears its release here.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    // A button inside a dragged list gets its up event here and no click later. When one object
    // takes both press and drag this is skipped, so it can still be clicked on release. On later
    // frames pointerPress is null, which Execute ignores.
    Execute(d.pointerPress.get(), PointerEventKind::Up, d);
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  Execute(d.pointerDrag.get(), PointerEventKind::Drag, d);
}

// Moves the pointer from the object it was over to newEnter, or off everything when that is null.
// Parents count as entered along with the object itself, and hovered lists what has had an enter
// without an exit yet.
void EventSystem::EnterExit(PointerEventData& d, SceneObject* newEnter) {
  if (!newEnter || !d.pointerEnter) {
    // Leaving everything: innermost first, then whatever else was still entered.
    std::vector<Ref<SceneObject>> was = d.hovered;
    // Emptied before the exit handlers run; the copy decides who still has to be told.
    d.hovered.clear();
    if (SceneObject* inner = d.pointerEnter.get())
      for (Transform* t = inner->transform(); t; t = t->parent()) {
        auto it = std::find(was.begin(), was.end(), Ref<SceneObject>(t->gameObject()));
        if (it == was.end()) continue;
        was.erase(it);
        Execute(t->gameObject(), PointerEventKind::Exit, d);
      }
    for (auto& h : was)
      if (SceneObject* o = h.get()) Execute(o, PointerEventKind::Exit, d);
    d.pointerEnter.reset();
    if (!newEnter) return;
  }
  if (d.pointerEnter.get() == newEnter) return;
  // Objects both chains share stay entered.
  std::vector<SceneObject*> newChain;
  for (Transform* t = newEnter->transform(); t; t = t->parent()) newChain.push_back(t->gameObject());
  // The nearest object on both chains. Going from one button to its sibling in the same panel, the
  // first exits and the second enters, while the panel hears nothing.
  SceneObject* common = nullptr;
  if (SceneObject* old = d.pointerEnter.get()) {
    for (Transform* t = old->transform(); t && !common; t = t->parent())
      if (std::find(newChain.begin(), newChain.end(), t->gameObject()) != newChain.end()) common = t->gameObject();
    for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent()) {
      SceneObject* o = t->gameObject();
      d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), Ref<SceneObject>(o)), d.hovered.end());
      Execute(o, PointerEventKind::Exit, d);
    }
  }
  d.pointerEnter = newEnter;
  for (SceneObject* o : newChain) {
    // This object and its parents were already entered through the old chain.
    if (o == common) break;
    d.hovered.emplace_back(o);
    Execute(o, PointerEventKind::Enter, d);
  }
}

bool EventSystem::IsPointerOverUI(const glm::vec2& screen) const { return ui_.IsPointerOverUI(screen); }

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

std::vector<int> EventSystem::PointerIds() const {
  std::vector<int> out;
  for (auto& [id, p] : pointers_) out.push_back(id);
  return out;
}

// Decided at the moment of the press: a pointer that went down in the world stays in this list
// while it moves across a widget, and one that began on a widget never joins it.
std::vector<int> EventSystem::WorldPointers() const {
  std::vector<int> out;
  for (auto& [id, p] : pointers_)
    if (p->pressed && !p->pressedOverUi) out.push_back(id);
  return out;
}

void EventSystem::Reset() {
  // Process holds references into pointers_ while handlers run, so clearing the map now would
  // leave them dangling. The rest of the frame is still delivered first.
  if (processing_) {
    resetPending_ = true;
    return;
  }
  pointers_.clear();
}

}  // namespace engine
