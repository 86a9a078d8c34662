#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "content/ui_atlas/IconPainter.h"

namespace content {

// One picture of the UI atlas: its name, size, how to draw it, and the edges a sliced image
// keeps unstretched (left, bottom, right, top).
struct IconDef {
  const char* name;
  int width, height;
  void (*draw)(IconPainter&);
  glm::vec4 border{0.0f};
};

// The weapon pictures, one per `skillDraw` name of the weapon catalogue.
std::vector<IconDef> WeaponIcons();
// The action buttons and HUD symbols.
std::vector<IconDef> ActionIcons();
// Panels, buttons, bars, the joystick, the crosshair and the map marker.
std::vector<IconDef> FrameIcons();

// Colours shared by the pictures.
namespace palette {
inline constexpr glm::vec4 kSteel{0.20f, 0.21f, 0.24f, 1.0f};
inline constexpr glm::vec4 kSteelLight{0.44f, 0.46f, 0.50f, 1.0f};
inline constexpr glm::vec4 kSilver{0.74f, 0.76f, 0.80f, 1.0f};
inline constexpr glm::vec4 kWood{0.62f, 0.37f, 0.17f, 1.0f};
inline constexpr glm::vec4 kWoodDark{0.42f, 0.24f, 0.11f, 1.0f};
inline constexpr glm::vec4 kOlive{0.36f, 0.43f, 0.22f, 1.0f};
inline constexpr glm::vec4 kRed{0.82f, 0.13f, 0.10f, 1.0f};
inline constexpr glm::vec4 kOrange{0.96f, 0.56f, 0.10f, 1.0f};
inline constexpr glm::vec4 kCyan{0.30f, 0.92f, 1.0f, 1.0f};
inline constexpr glm::vec4 kBlue{0.22f, 0.47f, 0.92f, 1.0f};
inline constexpr glm::vec4 kSkin{0.97f, 0.77f, 0.60f, 1.0f};
inline constexpr glm::vec4 kBrass{0.98f, 0.78f, 0.30f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.65f};
// The colour darkened (k < 1) with its alpha kept.
inline glm::vec4 Shade(glm::vec4 c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }
inline glm::vec4 Alpha(glm::vec4 c, float a) { return {c.x, c.y, c.z, a}; }
}  // namespace palette

}  // namespace content
