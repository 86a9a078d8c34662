#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace content {

// A small anti-aliased painter for the game's flat icons: filled outlines (any number of
// contours, non-zero winding, so a ring is two circles of opposite turn), composited front to
// back as they are drawn. Coordinates are pixels with y down, like the picture's rows; edges are
// covered exactly along a row and in four steps across rows.
class IconPainter {
 public:
  using Contour = std::vector<glm::vec2>;

  IconPainter(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  void Fill(const std::vector<Contour>& contours, const glm::vec4& color);
  void Polygon(const Contour& pts, const glm::vec4& color) { Fill({pts}, color); }
  void Rect(float x, float y, float w, float h, const glm::vec4& color);
  void RoundRect(float x, float y, float w, float h, float r, const glm::vec4& color);
  void Circle(const glm::vec2& c, float r, const glm::vec4& color);
  void Ellipse(const glm::vec2& c, const glm::vec2& radii, const glm::vec4& color);
  void Ring(const glm::vec2& c, float outer, float inner, const glm::vec4& color);
  // A stroke with round ends.
  void Line(const glm::vec2& a, const glm::vec2& b, float width, const glm::vec4& color);
  // A rectangle of size `size` centred on c, turned by `degrees` (clockwise on the picture).
  void TurnedRect(const glm::vec2& c, const glm::vec2& size, float degrees, const glm::vec4& color);

  // A rim of `radius` pixels of colour around everything drawn so far, under it: icons stay
  // readable on light and dark buttons alike.
  void Outline(float radius, const glm::vec4& color);

  // Straight-alpha RGBA bytes, top row first.
  std::vector<uint8_t> Rgba() const;

  static Contour CircleContour(const glm::vec2& c, glm::vec2 radii, bool reverse = false, int segments = 64);
  static Contour RoundRectContour(float x, float y, float w, float h, float r);

 private:
  void Coverage(const std::vector<Contour>& contours, std::vector<float>& cov, glm::ivec4& box) const;

  int w_, h_;
  std::vector<glm::vec4> px_;  // premultiplied
};

}  // namespace content
