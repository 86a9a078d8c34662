#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"

// A headless engine with the modules in the app's order (script, input, UI, tweens) and one
// canvas, on a screen of the given size.
struct UiRig {
  explicit UiRig(int width = 1280, int height = 720) : e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}) {
    script = e.AddModule<engine::ScriptPlayer>(e);
    input = e.AddModule<engine::InputModule>(e);
    input->SetScreenSize(width, height);
    ui = e.AddModule<engine::UiModule>(e);
    tweens = e.AddModule<engine::TweenModule>(e);
    canvas = engine::UiFactory::CreateCanvas(e.scene(), "Canvas");
  }
  engine::SceneObject* root() { return canvas->gameObject(); }
  void Resize(int width, int height) {
    input->SetScreenSize(width, height);
    ui->UpdateLayout();
  }
  engine::Engine e;
  engine::ScriptPlayer* script;
  engine::InputModule* input;
  engine::UiModule* ui;
  engine::TweenModule* tweens;
  engine::Canvas* canvas;
};

inline engine::UiPlacement Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  return {anchor, pivot, pos, size};
}
