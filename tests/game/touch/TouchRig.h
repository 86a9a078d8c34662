#pragma once
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/touch/ScrollCircle.h"

// A headless engine with input and UI in the app's order, one canvas on a screen of the given
// size, and fingers fed the way a device feeds them.
struct TouchRig {
  explicit TouchRig(int width = 1280, int height = 720) : e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}) {
    e.AddModule<engine::ScriptPlayer>(e);
    input = e.AddModule<engine::InputModule>(e);
    input->SetScreenSize(width, height);
    ui = e.AddModule<engine::UiModule>(e);
    canvas = engine::UiFactory::CreateCanvas(e.scene(), "Canvas");
  }

  // A stick like the game's: a ring with a knob, centred at `centre` (canvas units from the lower left).
  game::ScrollCircle* AddStick(const char* name, glm::vec2 centre, float ringSize = 240.0f) {
    engine::UiPlacement at{glm::vec2(0.0f), glm::vec2(0.5f), centre, glm::vec2(ringSize)};
    engine::Image* ring = engine::UiFactory::CreateImage(canvas->gameObject(), name, at);
    engine::UiPlacement knobAt{glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(ringSize / 2)};
    engine::Image* knob = engine::UiFactory::CreateImage(ring->gameObject(), "knob", knobAt);
    knob->raycastTarget = false;
    auto* s = ring->gameObject()->AddComponent<game::ScrollCircle>();
    s->rockerStick = knob->gameObject()->GetComponent<engine::RectTransform>();
    ui->UpdateLayout();
    return s;
  }

  static glm::vec2 ScreenCentre(game::ScrollCircle* s) {
    return s->gameObject()->GetComponent<engine::RectTransform>()->ScreenCenter();
  }
  // Knob offset from the ring's centre, in screen pixels.
  static glm::vec2 KnobScreenOffset(game::ScrollCircle* s) {
    return glm::vec2(s->rockerStick->transform()->position() - s->transform()->position());
  }
  float scale() const { return canvas->scaleFactor(); }

  void Finger(int id, engine::TouchPhase phase, glm::vec2 screen) {
    input->QueueFinger(engine::InputModule::FingerSource::Device, id, phase, screen);
  }
  void Frame(int n = 1) { e.RunFrames(n); }

  engine::Engine e;
  engine::InputModule* input;
  engine::UiModule* ui;
  engine::Canvas* canvas;
};
