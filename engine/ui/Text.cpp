/*
 * Keeps a text's line layout cached and turns it into quads for the draw list. Measuring and
 * drawing both pass through Refresh, which decodes and lays out again only when an input differs
 * from the cached one. Populate then takes the pen positions through the transform and places a
 * bitmap at each, with effect copies ahead of the text itself.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap && a.truncate == b.truncate &&
         a.lineSpacing == b.lineSpacing;
}
}  // namespace

Font* Text::DefaultFont() {
  if (UiModule* ui = UiModule::Current()) return ui->font();
  return Font::Shared().get();
}

void Text::Refresh(Font& font) {
  const RectTransform* rt = rectTransform();
  const UiRect r = rt ? rt->rect() : UiRect{};
  TextSettings s;
  s.fontSize = fontSize;
  s.alignment = alignment;
  s.wrap = wrap;
  s.truncate = truncate;
  s.lineSpacing = lineSpacing;
  // The public fields carry no change flag, so every input of the layout is compared here. A new
  // input must join this test, or changing it would leave a stale layout.
  if (valid_ && cachedFont_ == &font && cachedText_ == text && SameSettings(s, cachedSettings_) && r == cachedRect_) return;
  // Decoding depends on the text alone, so a resize or a new alignment reuses the code points.
  if (!valid_ || cachedText_ != text) {
    cachedText_ = text;
    cps_ = Utf8::Decode(text);
  }
  cachedSettings_ = s;
  cachedRect_ = r;
  cachedFont_ = &font;
  layout_ = TextLayout::Build(font, cps_, r, s);
  valid_ = true;
}

const TextLayout& Text::layout() {
  if (Font* f = DefaultFont()) Refresh(*f);
  return layout_;
}

float Text::preferredWidth() {
  Font* f = DefaultFont();
  if (!f) return 0.0f;
  // Called for its side effect of bringing cps_ up to date; the width itself is measured without
  // wrapping.
  Refresh(*f);
  return TextLayout::MeasureWidth(*f, cps_, fontSize);
}

float Text::preferredHeight() { return layout().height; }

void Text::Populate(UiDrawContext& ctx) {
  if (text.empty() || !ctx.font) return;
  Font& font = *ctx.font;
  Refresh(font);
  const glm::vec4 c = FinalColor(ctx.alpha);
  if (c.w <= 0.0f) return;
  const glm::mat4& m = transform()->localToWorldMatrix();
  // Glyphs are drawn at the pixel size they cover on screen, so a scaled canvas stays sharp.
  const glm::vec2 ax(m[0]), ay(m[1]);
  const float scale = glm::length(ax);
  if (scale <= 1e-6f) return;
  // Font size 32 under a scale of 1.5 asks for 48 pixel glyphs. The bitmap already has its screen
  // size, so the axes below are unit vectors and do not scale it again.
  const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
  if (pixelSize <= 0) return;
  const glm::vec2 u = ax / scale;
  const float scaleY = glm::length(ay);
  // When the y axis has collapsed, a perpendicular to u stands in and avoids dividing by zero.
  const glm::vec2 v = scaleY > 1e-6f ? ay / scaleY : glm::vec2(-u.y, u.x);
  // True only without rotation or mirroring; snapping the pens of slanted text would make its
  // letters jitter off the baseline.
  const bool upright = std::abs(u.y) < 1e-5f && std::abs(v.x) < 1e-5f && u.x > 0.0f && v.y > 0.0f;

  auto emit = [&](const glm::vec2& offset, glm::u8vec4 col) {
    for (const TextLayout::Glyph& g : layout_.glyphs) {
      const GlyphBitmap* b = font.Glyph(g.cp, pixelSize);
      if (!b || !b->texture) continue;
      glm::vec2 pen = glm::vec2(m * glm::vec4(g.pen, 0.0f, 1.0f)) + offset;
      // Upright text lands on whole pixels: one texel per pixel is what keeps it crisp.
      if (upright) pen = glm::round(pen);
      // The bearing gives the bitmap's left and top edges from the pen: bearing (1, 20) with size
      // (10, 14) spans x 1..11 and y 6..20.
      const float x0 = static_cast<float>(b->bearing.x), x1 = x0 + static_cast<float>(b->size.x);
      const float y1 = static_cast<float>(b->bearing.y), y0 = y1 - static_cast<float>(b->size.y);
      const glm::vec2 pos[4] = {pen + u * x0 + v * y0, pen + u * x0 + v * y1, pen + u * x1 + v * y1, pen + u * x1 + v * y0};
      const glm::vec2 uv[4] = {b->uv0, {b->uv0.x, b->uv1.y}, b->uv1, {b->uv1.x, b->uv0.y}};
      ctx.list->AddQuad(b->texture, ctx.clip, pos, uv, col);
    }
  };

  if (effect != Effect::None) {
    glm::vec4 ec = effectColor;
    // The effect fades along with the text: an effect alpha of 0.8 on text at 0.5 gives 0.4.
    ec.w *= c.w;
    const glm::u8vec4 ecol = UiDrawList::PackColor(ec);
    const glm::vec2 d = u * (effectDistance.x * scale) + v * (effectDistance.y * scale);
    if (effect == Effect::Shadow) {
      emit(d, ecol);
    } else {
      const glm::vec2 dx = u * (effectDistance.x * scale), dy = v * (effectDistance.y * scale);
      emit(dx + dy, ecol);
      emit(dx - dy, ecol);
      emit(-dx + dy, ecol);
      emit(-dx - dy, ecol);
    }
  }
  emit(glm::vec2(0.0f), UiDrawList::PackColor(c));
}

}  // namespace engine
