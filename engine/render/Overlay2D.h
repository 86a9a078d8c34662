#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Flat shapes and a small built-in ASCII font drawn over the finished frame (the development
// console, debug read-outs). Pixels with the origin at the bottom left, y up.
class Overlay2D {
 public:
  struct Vertex {
    glm::vec2 position;
    glm::vec4 color;
  };

  Overlay2D(int width, int height) : width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

  void DrawRect(float x, float y, float w, float h, const glm::vec4& color);
  // Text whose first line's top-left corner is at (x, top); lines go downwards. `scale` 1 is a
  // 12-pixel line. Returns the height used.
  float DrawText(float x, float top, std::string_view text, const glm::vec4& color, float scale = 2.0f);
  static float TextWidth(std::string_view text, float scale = 2.0f);
  static float LineHeight(float scale = 2.0f) { return 12.0f * scale; }

  const std::vector<Vertex>& vertices() const { return vertices_; }
  void Clear() { vertices_.clear(); }
  // A fresh canvas of another size that keeps its storage.
  void Reset(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
  }

 private:
  int width_, height_;
  std::vector<Vertex> vertices_;  // triangles
};

}  // namespace engine
