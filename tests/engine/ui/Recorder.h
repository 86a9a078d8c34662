#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"

// Writes the press, release, click (and, when asked, hover) events it gets as
// "object kind pointer" into a shared log. It takes no drags, as a plain button does not.
class PressRecorder : public engine::Component,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  bool hover = false;  // record enter and exit too

  void OnPointerEnter(engine::PointerEventData& e) override {
    if (hover) Add("enter", e);
  }
  void OnPointerExit(engine::PointerEventData& e) override {
    if (hover) Add("exit", e);
  }
  void OnPointerDown(engine::PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(engine::PointerEventData& e) override { Add("click", e); }

 protected:
  void Add(const char* kind, const engine::PointerEventData& e) {
    if (log) log->push_back(gameObject()->name + " " + kind + " " + std::to_string(e.pointerId));
  }
};

// The same, and drags: what a joystick hears.
class Recorder : public PressRecorder,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& e) override { Add("beginDrag", e); }
  void OnDrag(engine::PointerEventData& e) override { Add("drag", e); }
  void OnEndDrag(engine::PointerEventData& e) override { Add("endDrag", e); }
};
