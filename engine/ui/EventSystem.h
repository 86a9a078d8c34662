#pragma once
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerEventKind.h"
#include "engine/ui/PointerSample.h"

namespace engine {

class Component;
class UiModule;

// Turns pointer samples into UI events, each pointer on its own: enter and exit as it moves over
// objects, down on the topmost raycast target (bubbling to the nearest handler), up and click
// where it was pressed, begin drag, drag and end drag to the nearest drag handler once it moved
// past the drag threshold. A press that misses the UI belongs to the world; the game asks which
// pointers those are.
class EventSystem {
 public:
  explicit EventSystem(UiModule& ui) : ui_(ui) {}

  // Pixels a pointer moves before a drag begins (handlers may turn the threshold off).
  float pixelDragThreshold = 10.0f;
  // Presses of the same object within this many seconds count up clickCount.
  float multiClickTime = 0.3f;

  // One frame of pointers. A pointer that was pressed and has no sample is released (and a
  // finger is forgotten).
  void Process(const std::vector<PointerSample>& samples);

  // True when a UI raycast target lies under the screen point.
  bool IsPointerOverUI(const glm::vec2& screen) const;
  // The tracked state of a pointer, or null.
  const PointerEventData* GetPointer(int pointerId) const;
  std::vector<int> PointerIds() const;
  // Pressed pointers that went down outside the UI (they drive the camera, not a widget).
  std::vector<int> WorldPointers() const;
  // Forgets every pointer without events (a scene change).
  void Reset();

  // The nearest object, from `obj` up through its parents, with a live component that handles
  // the kind; null when none.
  static SceneObject* GetEventHandler(SceneObject* obj, PointerEventKind kind);
  // Calls the kind's handler on every live component of the object; false when it has none.
  static bool Execute(SceneObject* obj, PointerEventKind kind, PointerEventData& e);
  // Execute on the nearest handler; returns the object that took it.
  static SceneObject* ExecuteHierarchy(SceneObject* obj, PointerEventKind kind, PointerEventData& e);
  static bool Handles(Component* c, PointerEventKind kind);

 private:
  PointerEventData& State(const PointerSample& s, bool& fresh);
  void Press(PointerEventData& d, SceneObject* over);
  void Release(PointerEventData& d, SceneObject* over, bool cancelled);
  void Drag(PointerEventData& d);
  void EnterExit(PointerEventData& d, SceneObject* newEnter);

  UiModule& ui_;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  std::vector<int> seen_;  // pointers of the frame being processed
  bool processing_ = false;
  bool resetPending_ = false;
};

}  // namespace engine
