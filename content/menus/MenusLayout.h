#pragma once

namespace game {
class UImanage;
}

namespace content {

// What the menus show inside the HUD's panels, on the 1920x1080 reference: the pause button on
// the HUD, the pause panel's buttons down its left side, the upgrade page (level, experience,
// points and the eight attributes with their "+" buttons), the settings page (volumes in dB, view
// distance, camera speed and distance, quality, language), the quest page's list frame, the
// legend sliding in from the right, the death panel's notice and the shop's pages over the 3D
// view. Binds every widget to the menus component. False without the panels.
class MenusLayout {
 public:
  // Object names scripts press.
  static constexpr const char* kPauseButton = "PauseButton";
  static constexpr const char* kShopButtons = "ShopButtons";  // the group a shop's zone shows

  // Slider ranges.
  static constexpr float kVolumeMinDb = -80.0f, kVolumeMaxDb = 0.0f;
  static constexpr float kViewMin = 50.0f, kViewMax = 700.0f;
  static constexpr float kScreenSpeedMin = 0.5f, kScreenSpeedMax = 6.0f;
  static constexpr float kCameraMin = 2.0f, kCameraMax = 12.0f, kCameraDefault = 5.0f;
  static constexpr float kLevelsShown = 20.0f;

  static bool Build(game::UImanage& ui);
};

}  // namespace content
