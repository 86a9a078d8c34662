/*
 * Builds four overlapping joysticks on a canvas and reports where they are and what they publish.
 * Build creates ring and knob pairs, hands them to the facade and leaves one stick showing, then
 * makes sure the scene has a touch router and the engine a dump part. DumpUi runs later, on
 * request, and finds the sticks again through the current facade instance, so sticks built without
 * a facade do not appear in its output.
 */
#include "content/touch/TouchControls.h"

#include <cmath>
#include <utility>

#include "content/touch/UiDumpRects.h"
#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/facade/GameFacade.h"
#include "game/touch/DoubleTouchManager.h"
#include "game/touch/ScrollCircle.h"

namespace content {

namespace {

// Build relies on this order: index 0 is the stick that starts visible, and 0 to 3 go to mainSc,
// carSc, farSc and flySc.
const char* const kStickNames[] = {TouchControls::kMain, TouchControls::kCar, TouchControls::kFar, TouchControls::kFly};

game::ScrollCircle* MakeStick(engine::SceneObject* canvas, const char* name) {
  engine::UiPlacement at;
  at.anchor = glm::vec2(0.0f);
  at.pivot = glm::vec2(0.5f);
  // With the anchor in the corner and the pivot in the middle, this is the ring's centre: at 260
  // with a size of 240, the ring spans 140 to 380 on both axes.
  at.position = glm::vec2(TouchControls::kCentre);
  at.size = glm::vec2(TouchControls::kRingSize);
  engine::Image* ring = engine::UiFactory::CreateImage(canvas, name, at);
  ring->SetSprite(kUiAtlasPath, "joystick ring");

  engine::UiPlacement knobAt;
  knobAt.size = glm::vec2(TouchControls::kKnobSize);
  engine::Image* knob = engine::UiFactory::CreateImage(ring->gameObject(), "knob", knobAt);
  knob->SetSprite(kUiAtlasPath, "joystick knob");
  // The ring takes the finger; the knob moving under it must not change what was hit.
  knob->raycastTarget = false;

  // The script sits on the ring, the object the finger hits, and reaches the knob through
  // rockerStick.
  auto* stick = ring->gameObject()->AddComponent<game::ScrollCircle>();
  stick->rockerStick = knob->gameObject()->GetComponent<engine::RectTransform>();
  return stick;
}

double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

bool TouchControls::Build(engine::SceneObject* canvas, game::GameFacade* facade) {
  if (!canvas) return false;
  if (!canvas->GetComponent<engine::Canvas>()) canvas->AddComponent<engine::Canvas>();

  game::ScrollCircle* sticks[4];
  for (int i = 0; i < 4; ++i) sticks[i] = MakeStick(canvas, kStickNames[i]);
  if (facade) {
    facade->mainSc = sticks[0];
    facade->carSc = sticks[1];
    facade->farSc = sticks[2];
    facade->flySc = sticks[3];
    game::ScrollCircle::ShowCurrent(*facade, sticks[0]);
  } else {
    // Without a facade there is no ShowCurrent call, so the other three are hidden here; all four
    // share one spot and would otherwise lie on top of each other.
    for (int i = 1; i < 4; ++i) sticks[i]->gameObject()->SetActive(false);
  }

  engine::Scene* scene = canvas->scene();
  // Looked up by name, so building a second canvas in the same scene does not add a second router.
  if (scene && !scene->Find("DoubleTouchManager")) {
    auto* router = scene->CreateObject("DoubleTouchManager")->AddComponent<game::DoubleTouchManager>();
    router->layer = engine::Layers::Mask(engine::Layers::NameToLayer("touchItem"));
  }
  // The dump part belongs to the engine, not to the canvas, so later builds find it registered and
  // skip this.
  if (engine::Engine* e = engine::Engine::Current(); e && !e->HasDumpPart("ui", "touch")) RegisterDump(*e);
  return true;
}

nlohmann::json TouchControls::DumpUi() {
  engine::UiModule* ui = engine::UiModule::Current();
  nlohmann::json j = nlohmann::json::object();
  // The rectangles below are read from the layout, so it has to be current first.
  if (ui) ui->UpdateLayout();
  const nlohmann::json tracked = UiDumpRects::Dump();
  // Tracked groups become top-level keys; a group called "joysticks" would be replaced by the
  // sticks further down.
  for (auto it = tracked.begin(); it != tracked.end(); ++it) j[it.key()] = it.value();
  nlohmann::json sticks = nlohmann::json::object();
  if (game::GameFacade* facade = game::GameFacade::Instance()) {
    const std::pair<const char*, game::ScrollCircle*> named[] = {
        {kMain, facade->mainSc.get()}, {kCar, facade->carSc.get()}, {kFar, facade->farSc.get()}, {kFly, facade->flySc.get()}};
    for (auto [name, stick] : named) {
      auto* rt = stick ? stick->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
      // A missing stick is left out, not listed as null. A hidden one stays in, with "shown"
      // false.
      if (!rt) continue;
      nlohmann::json s = UiDumpRects::ScreenRect(*rt);
      s["inputValue"] = {Round4(stick->inputValue.x), Round4(stick->inputValue.y)};
      sticks[name] = s;
    }
  }
  j["joysticks"] = sticks;
  return j;
}

void TouchControls::RegisterDump(engine::Engine& e) { e.ExtendDumpSection("ui", "touch", [] { return DumpUi(); }); }

}  // namespace content
