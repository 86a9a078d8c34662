#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Places rectangles on a fixed page in shelves (rows), one at a time, so glyphs can be added as
// texts ask for them. A shelf is opened at the height of its first rectangle; later ones go onto
// the lowest shelf they fit in without wasting more than a third of its height.
class RectPacker {
 public:
  RectPacker(int width, int height, int padding = 1) : width_(width), height_(height), padding_(padding) {}

  // Top-left corner in page pixels (x right, y down, like the page's rows), or false when full.
  bool Insert(int w, int h, glm::ivec2& at);
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows in use so far (for tests and packing reports).
  int usedHeight() const { return nextY_; }

 private:
  struct Shelf {
    int y, height, x;
  };
  int width_, height_, padding_;
  int nextY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace engine
