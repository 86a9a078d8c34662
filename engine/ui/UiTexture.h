#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A texture page of the UI in main memory: the sprite atlases (colour) and the glyph pages
// (coverage only). The GL drawer uploads it when its version changes; nothing here needs GL.
// Rows are stored top row first; v = 0 is the top row.
class UiTexture {
 public:
  enum class Format { Rgba8, Alpha8 };

  UiTexture(int width, int height, Format format);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int bytesPerPixel() const { return format_ == Format::Rgba8 ? 4 : 1; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_ * bytesPerPixel(); }

  // Copies a block of pixels of this page's format (rows top first) to (x, y) and bumps the version.
  void Write(int x, int y, int w, int h, const uint8_t* src, int srcStride);
  // Bumped on every change; the GL drawer compares it with what it uploaded.
  uint64_t version() const { return version_; }
  void Touch() { ++version_; }
  // A unique id per page for the drawer's table (pointers can be reused after a page is freed).
  uint64_t id() const { return id_; }

  // A 4x4 opaque white block in the corner that plain-colour quads sample, so they batch with
  // whatever page is bound.
  glm::vec2 whiteUv() const { return whiteUv_; }

 private:
  int width_, height_;
  Format format_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t id_;
  glm::vec2 whiteUv_;
};

}  // namespace engine
