/*
 * Trims, prints and parses the screen margins. Clamped works on a copy and treats each pair of
 * opposite edges on its own, against the width or the height. Text and Parse share one order, so
 * printed insets within the accepted range read back unchanged.
 */
#include "engine/input/ScreenInsets.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace engine {

namespace {

// Each pair of opposite insets leaves at least half of `side` between them.
void ClampPair(int& a, int& b, int side) {
  a = std::max(0, a);
  b = std::max(0, b);
  const int most = std::max(0, side) / 2;
  const int sum = a + b;
  // Past this line the sum is above zero, so the division is defined. With a = 300, b = 100 and
  // side = 600, most is 300, a becomes 300 * 300 / 400 = 225 and b takes the remaining 75.
  if (sum <= most) return;
  // Shrink both in proportion, so a cut-out on one edge stays the larger one.
  const long long na = static_cast<long long>(a) * most / sum;
  a = static_cast<int>(na);
  b = most - a;
}

}  // namespace

ScreenInsets ScreenInsets::Clamped(int width, int height) const {
  ScreenInsets r = *this;
  ClampPair(r.left, r.right, width);
  ClampPair(r.bottom, r.top, height);
  return r;
}

std::string ScreenInsets::Text() const {
  return std::to_string(left) + " " + std::to_string(right) + " " + std::to_string(top) + " " +
         std::to_string(bottom);
}

bool ScreenInsets::Parse(const std::string& text, ScreenInsets& out, std::string& error) {
  std::vector<int> values;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',') ++j;
    int v = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + j;
    auto [end, ec] = std::from_chars(first, last, v);
    // from_chars stops at the first character it cannot use, so "12px" leaves end short of last
    // and is refused; a number too big for int is reported through ec.
    if (ec != std::errc() || end != last) {
      error = "'" + std::string(first, last) + "' is not a whole number of pixels";
      return false;
    }
    if (v < 0 || v > 4096) {
      error = "an inset of " + std::to_string(v) + " pixels is outside 0 to 4096";
      return false;
    }
    values.push_back(v);
    i = j;
  }
  if (values.size() != 2 && values.size() != 4) {
    error = "give the insets as \"left right\" or \"left right top bottom\" in pixels";
    return false;
  }
  ScreenInsets r;
  r.left = values[0];
  r.right = values[1];
  if (values.size() == 4) {
    r.top = values[2];
    r.bottom = values[3];
  }
  out = r;
  return true;
}

}  // namespace engine
