#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class RectTransform;
}

namespace content {

// Named widgets whose screen rectangles the "ui" dump lists, so that scripts can aim their
// fingers at them: content tracks a widget once when it builds it ("buttons", "jump"). A widget
// that is destroyed drops out of the dump by itself.
class UiDumpRects {
 public:
  // Tracks `rect` under group/name; a second call with the same names replaces the first.
  static void Track(const std::string& group, const std::string& name, engine::RectTransform* rect);
  // {group: {name: rectangle}} for every live tracked widget.
  static nlohmann::json Dump();
  // The rectangle as fractions of the screen, origin bottom left, y up: "x", "y" (lower left
  // corner), "w", "h", and "shown" (active in the hierarchy). Hidden widgets are laid out first.
  static nlohmann::json ScreenRect(engine::RectTransform& rect);
  // Forgets every tracked widget (tests in one process).
  static void Reset();
};

}  // namespace content
