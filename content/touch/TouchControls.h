#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {
class GameFacade;
class ScrollCircle;
}  // namespace game

namespace content {

// The game canvas' touch controls: the four joysticks of the facade (walking, driving, the role's
// own flight, flying an aircraft), all on one spot at the lower left where the left thumb rests,
// ring and knob from the UI atlas; only the one in use is shown. Also the scene's touch router
// (which quits on the back key) and the "ui" dump section that tells scripts where to aim.
class TouchControls {
 public:
  // Object names of the sticks, as they appear in the dump.
  static constexpr const char* kMain = "mainSc";
  static constexpr const char* kCar = "carSc";
  static constexpr const char* kFar = "farSc";
  static constexpr const char* kFly = "flySc";

  // Layout on the 1920x1080 reference canvas: the stick's centre from the lower left corner,
  // the ring's and the knob's sizes.
  static constexpr float kCentre = 260.0f;
  static constexpr float kRingSize = 240.0f;
  static constexpr float kKnobSize = 120.0f;

  // Builds the sticks onto `canvas` (which gets a Canvas when it has none), stores them in the
  // facade's fields (when a facade is given), shows the walking stick (the role switches sticks
  // through ScrollCircle::ShowCurrent), adds a touch router when the scene has none, and adds its
  // part to the "ui" dump section. False without a canvas object.
  static bool Build(engine::SceneObject* canvas, game::GameFacade* facade);

  // Added to the UI module's "ui" section: the widgets tracked in UiDumpRects by group, and
  // "joysticks": per stick name its screen rectangle (UiDumpRects::ScreenRect) and its published
  // "inputValue".
  static nlohmann::json DumpUi();
  static void RegisterDump(engine::Engine& e);
};

}  // namespace content
