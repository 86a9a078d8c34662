#include <cmath>

#include "content/ui_atlas/UiIcons.h"

namespace content {

namespace {

using namespace palette;
using P = IconPainter;

// Dark glass with a light rim: menus and dialogue boxes (sliced).
void Panel(P& p) {
  p.RoundRect(0, 0, 64, 64, 16, {0.85f, 0.9f, 1.0f, 0.55f});
  p.RoundRect(3, 3, 58, 58, 13, {0.07f, 0.09f, 0.13f, 0.88f});
}

// Only the rim, for framing the minimap and the shop's info box (sliced).
void PanelFrame(P& p) {
  p.Fill({IconPainter::RoundRectContour(0, 0, 64, 64, 16), [] {
            auto c = IconPainter::RoundRectContour(4, 4, 56, 56, 12);
            return IconPainter::Contour(c.rbegin(), c.rend());
          }()},
         kWhite);
}

// A white rounded button the widget tints (sliced).
void ButtonFace(P& p) { p.RoundRect(0, 0, 64, 64, 14, kWhite); }

void RoundButton(P& p) {
  p.Circle({64, 64}, 63, {1.0f, 1.0f, 1.0f, 0.85f});
  p.Ring({64, 64}, 63, 57, kWhite);
}

// Bars: a rounded strip to tint and fill (sliced), and its darker track.
void Bar(P& p) { p.RoundRect(0, 0, 32, 16, 7, kWhite); }
void BarTrack(P& p) {
  p.RoundRect(0, 0, 32, 16, 7, {0.0f, 0.0f, 0.0f, 0.6f});
  p.RoundRect(1.5f, 1.5f, 29, 13, 5.5f, {0.15f, 0.15f, 0.18f, 0.6f});
}

void JoystickRing(P& p) {
  p.Circle({128, 128}, 122, {1.0f, 1.0f, 1.0f, 0.12f});
  p.Ring({128, 128}, 126, 116, {1.0f, 1.0f, 1.0f, 0.85f});
  for (int k = 0; k < 4; ++k) {
    const float a = 3.14159265f * 0.5f * static_cast<float>(k);
    const glm::vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
    const glm::vec2 tip = glm::vec2(128, 128) + d * 106.0f;
    p.Polygon({tip, tip - d * 16.0f + n * 14.0f, tip - d * 16.0f - n * 14.0f}, {1.0f, 1.0f, 1.0f, 0.7f});
  }
}

void JoystickKnob(P& p) {
  p.Circle({64, 64}, 62, {0.0f, 0.0f, 0.0f, 0.35f});
  p.Circle({64, 64}, 58, {0.92f, 0.94f, 0.98f, 0.95f});
  p.Ring({64, 64}, 46, 42, {0.6f, 0.65f, 0.72f, 1.0f});
}

void Crosshair(P& p) {
  for (auto [a, b] : {std::pair{glm::vec2{32, 4}, glm::vec2{32, 22}}, {glm::vec2{32, 42}, glm::vec2{32, 60}},
                      {glm::vec2{4, 32}, glm::vec2{22, 32}}, {glm::vec2{42, 32}, glm::vec2{60, 32}}})
    p.Line(a, b, 4, kWhite);
  p.Circle({32, 32}, 3, kWhite);
  p.Outline(1.5f, kShadow);
}

// The player on the map: an arrowhead pointing up (the map turns it with the heading).
void MapMarker(P& p) {
  p.Polygon({{24, 3}, {44, 44}, {24, 34}, {4, 44}}, {1.0f, 0.85f, 0.2f, 1.0f});
  p.Outline(2.0f, {0.0f, 0.0f, 0.0f, 0.9f});
}

void White(P& p) { p.Rect(0, 0, 8, 8, kWhite); }

}  // namespace

std::vector<IconDef> FrameIcons() {
  return {
      {"panel", 64, 64, Panel, {20, 20, 20, 20}},
      {"panel frame", 64, 64, PanelFrame, {20, 20, 20, 20}},
      {"button", 64, 64, ButtonFace, {18, 18, 18, 18}},
      {"round button", 128, 128, RoundButton},
      {"bar", 32, 16, Bar, {8, 7, 8, 7}},
      {"bar track", 32, 16, BarTrack, {8, 7, 8, 7}},
      {"joystick ring", 256, 256, JoystickRing},
      {"joystick knob", 128, 128, JoystickKnob},
      {"crosshair", 64, 64, Crosshair},
      {"map marker", 48, 48, MapMarker},
      {"white", 8, 8, White},
  };
}

}  // namespace content
