/*
 * Keeps glyph bitmaps by key and packs their coverage onto pages. Callers try Find first and call
 * Add on a miss; Add uses the packer of the newest page and opens another page when that has no
 * room, so older pages receive no more glyphs.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/core/Log.h"

namespace engine {

const GlyphBitmap* GlyphAtlas::Find(uint64_t key) const {
  auto it = glyphs_.find(key);
  return it == glyphs_.end() ? nullptr : it->second.get();
}

const GlyphBitmap* GlyphAtlas::Add(uint64_t key, int w, int h, const uint8_t* coverage, int stride, glm::ivec2 bearing) {
  auto g = std::make_unique<GlyphBitmap>();
  g->bearing = bearing;
  if (w > 0 && h > 0) {
    glm::ivec2 at{0};
    bool placed = packer_ && packer_->Insert(w, h, at);
    if (!placed) {
      if (w + 2 > kPageSize || h + 2 > kPageSize) {
        Log::Warning("glyph of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than a glyph page");
        w = h = 0;
      } else {
        pages_.push_back(std::make_unique<UiTexture>(kPageSize, kPageSize, UiTexture::Format::Alpha8));
        packer_ = std::make_unique<RectPacker>(kPageSize, kPageSize, 1);
        glm::ivec2 white;
        packer_->Insert(4, 4, white);
        placed = packer_->Insert(w, h, at);
      }
    }
    if (placed && w > 0) {
      UiTexture* page = pages_.back().get();
      page->Write(at.x, at.y, w, h, coverage, stride);
      const float s = 1.0f / kPageSize;
      g->texture = page;
      g->size = {w, h};
      // Rows are stored top first, so the lower edge has the larger v: a 20-pixel glyph at y 10
      // runs from 30/1024 to 10/1024.
      g->uv0 = {at.x * s, (at.y + h) * s};
      g->uv1 = {(at.x + w) * s, at.y * s};
    }
  }
  GlyphBitmap* raw = g.get();
  // Replacing a key frees its old bitmap, so pointers already handed out stay valid only if each
  // key is added once.
  glyphs_[key] = std::move(g);
  return raw;
}

}  // namespace engine
