#pragma once
#include <string>

namespace engine {

// How far in from each edge of the screen the UI keeps clear, in pixels: a camera cut-out or
// rounded corners on a phone. Landscape phones have their cut-out on the left or the right edge.
struct ScreenInsets {
  int left = 0, right = 0, top = 0, bottom = 0;

  bool operator==(const ScreenInsets& o) const = default;
  bool None() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }

  // Trimmed to a width x height screen: no side below 0, and the safe area keeps at least half
  // of the screen each way (the opposite sides give up the same share).
  ScreenInsets Clamped(int width, int height) const;

  // "left right top bottom" in whole pixels; "left right" leaves the top and bottom at 0.
  std::string Text() const;
  // Reads Text()'s form; false with a one-line reason, leaving `out` as it was.
  static bool Parse(const std::string& text, ScreenInsets& out, std::string& error);
};

}  // namespace engine
