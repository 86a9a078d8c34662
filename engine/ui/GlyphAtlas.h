#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RectPacker.h"
#include "engine/ui/UiTexture.h"

namespace engine {

// A glyph drawn at one pixel size, placed on a coverage page.
struct GlyphBitmap {
  const UiTexture* texture = nullptr;  // null for an empty glyph (a space)
  glm::vec2 uv0{0.0f}, uv1{0.0f};      // lower-left and upper-right corners
  glm::ivec2 size{0};                  // pixels
  glm::ivec2 bearing{0};               // from the pen on the baseline to the top-left pixel, y up
};

// Coverage pages that glyphs are packed onto as texts need them, keyed by face, glyph and pixel
// size. A full page opens the next one; nothing is ever evicted (the game's texts use a few
// hundred distinct glyphs).
class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;

  const GlyphBitmap* Find(uint64_t key) const;
  // Stores a bitmap (rows top first, one byte of coverage per pixel); an empty one for w or h 0.
  const GlyphBitmap* Add(uint64_t key, int w, int h, const uint8_t* coverage, int stride, glm::ivec2 bearing);
  const std::vector<std::unique_ptr<UiTexture>>& pages() const { return pages_; }
  size_t glyphCount() const { return glyphs_.size(); }

  static uint64_t Key(uint32_t face, uint32_t glyphIndex, uint32_t pixelSize) {
    return (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | glyphIndex;
  }

 private:
  std::vector<std::unique_ptr<UiTexture>> pages_;
  std::unique_ptr<RectPacker> packer_;
  std::unordered_map<uint64_t, std::unique_ptr<GlyphBitmap>> glyphs_;
};

}  // namespace engine
