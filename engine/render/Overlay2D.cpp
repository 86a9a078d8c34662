#include "engine/render/Overlay2D.h"

#include <cstring>
#include <string>

// Header-only with static functions: nothing of it leaks out of this file.
#include <stb_easy_font.h>

namespace engine {

void Overlay2D::DrawRect(float x, float y, float w, float h, const glm::vec4& c) {
  Vertex a{{x, y}, c}, b{{x + w, y}, c}, d{{x + w, y + h}, c}, e{{x, y + h}, c};
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

namespace {
// The font only knows printable ASCII; anything else shows as '?'.
std::string Printable(std::string_view text) {
  std::string s(text);
  for (char& ch : s)
    if (ch != '\n' && (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)) ch = '?';
  return s;
}
}  // namespace

float Overlay2D::DrawText(float x, float top, std::string_view text, const glm::vec4& color, float scale) {
  std::string s = Printable(text);
  // The font lays quads out with y downwards from (0, 0); we flip them into y-up pixels.
  std::vector<char> buffer(s.size() * 1024 + 64);  // ~270 bytes a character on average
  unsigned char rgba[4] = {255, 255, 255, 255};
  int quads = stb_easy_font_print(0.0f, 0.0f, s.data(), rgba, buffer.data(), static_cast<int>(buffer.size()));
  struct Raw {
    float x, y, z;
    unsigned char c[4];
  };
  const Raw* v = reinterpret_cast<const Raw*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    Vertex corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = {{x + v[q * 4 + k].x * scale, top - v[q * 4 + k].y * scale}, color};
    vertices_.insert(vertices_.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
  }
  return static_cast<float>(stb_easy_font_height(s.data())) * scale;
}

float Overlay2D::TextWidth(std::string_view text, float scale) {
  std::string s = Printable(text);
  return static_cast<float>(stb_easy_font_width(s.data())) * scale;
}

}  // namespace engine
