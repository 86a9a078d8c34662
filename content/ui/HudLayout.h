#pragma once
#include <glm/glm.hpp>

#include "game/core/AnimatorStates.h"

namespace engine {
class SceneObject;
struct Sprite;
}  // namespace engine

namespace game {
class GameFacade;
}

namespace content {

// The play scene's HUD on the game canvas, laid out on the 1920x1080 reference for a 16:9 phone in
// landscape and scaled with the screen's height for other screens: the status bars, money and
// level at the upper left, the minimap at the upper right, the crosshair in the middle (which
// stays free), the joystick (TouchControls) under the left thumb and the action buttons in an arc
// under the right thumb. The buttons come in four groups, of which one is shown: on foot,
// driving, the aircraft and the hero's own flight. The overlay panels of the menus are there,
// hidden. All but the menus' panels keep inside the screen's safe area (a camera cut-out at the
// left or right edge). Sets the facade's HUD references and the menus component on the canvas.
class HudLayout {
 public:
  // The canvas' child that follows the screen's safe area and holds the HUD ("GamePanel"), the
  // joysticks and the touch-look hint.
  static constexpr const char* kSafeArea = "SafeArea";
  // Group objects, and the name of a kind's button ("Button_" and the kind's name).
  static constexpr const char* kFoot = "FootButtons";
  static constexpr const char* kCar = "CarButtons";
  static constexpr const char* kPlane = "PlaneButtons";
  static constexpr const char* kFly = "FlyButtons";
  static constexpr const char* kWeapon = "WeaponButton";
  // The aircraft's get-out button (the car's is Button_DownCar).
  static constexpr const char* kPlaneDownCar = "Button_PlaneDownCar";

  // `groundSize` is the x and z extent of the ground the maps show, `mapPicture` what they show of
  // it (a plain tint without one). False without a canvas.
  static bool Build(engine::SceneObject* canvas, game::GameFacade* facade, glm::vec2 groundSize,
                    const engine::Sprite* mapPicture = nullptr);

  // The picture of a kind's button in the UI atlas.
  static const char* Icon(game::AnimatorStates::SkillList kind);
};

}  // namespace content
