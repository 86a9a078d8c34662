/*
 * Turns 3D texts into coloured glyph quads. TextLayout places the glyphs in a flat em plane, the
 * anchor shifts that plane, and the object's or camera's axes carry it into the world. Commands
 * index runs of quads in the vertex list, so the two lists belong together.
 */
#include "engine/ui/WorldTextBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

// Holds only while both enums give the same anchor the same value.
TextAnchor ToAnchor(TextMesh::Anchor a) { return static_cast<TextAnchor>(static_cast<int>(a)); }

}  // namespace

void WorldTextBuilder::Build(const std::vector<const TextMesh*>& texts, const glm::vec3& cameraRight,
                             const glm::vec3& cameraUp, Font& font, std::vector<UiGlDrawer::WorldVertex>& vertices,
                             std::vector<UiGlDrawer::WorldCommand>& commands) {
  vertices.clear();
  commands.clear();
  for (const TextMesh* tm : texts) {
    if (!tm || tm->text.empty() || tm->characterSize <= 0.0f) continue;
    const std::u32string cps = Utf8::Decode(tm->text);
    // Lay out in em units: one unit is the font size, so a line is lineHeight() units tall.
    TextSettings s;
    s.fontSize = 1.0f;
    s.wrap = false;
    s.alignment = tm->alignment == TextMesh::Alignment::Left     ? TextAnchor::UpperLeft
                  : tm->alignment == TextMesh::Alignment::Right ? TextAnchor::UpperRight
                                                                : TextAnchor::UpperCenter;
    const TextLayout lay = TextLayout::Build(font, cps, UiRect{}, s);
    if (lay.lines.empty()) continue;
    float left = 1e30f, right = -1e30f;
    for (const auto& l : lay.lines) {
      left = std::min(left, l.x);
      right = std::max(right, l.x + l.width);
    }
    const TextAnchor anchor = ToAnchor(tm->anchor);
    // Moves the anchor point to the origin: lines spanning -2 to 2 with a horizontal factor of 1
    // shift by -2, which puts their right edge at 0.
    const glm::vec2 shift(-(left + (right - left) * HorizontalFactor(anchor)), lay.height * VerticalFactor(anchor));
    // Makes characterSize the height of one line before scaling: 0.5 with a line height of 1.25
    // gives 0.4 per em.
    const float metresPerEm = tm->characterSize / font.lineHeight();
    // Sets only how finely glyphs are rasterised; texelToEm divides it out again, so the clamp
    // does not change the text's size.
    const int pixelsPerEm = std::clamp(static_cast<int>(std::lround(static_cast<float>(tm->fontSize) / font.lineHeight())), 4, 256);

    const Transform* t = tm->gameObject()->transform();
    const glm::vec3 origin = t->position();
    glm::vec3 right3, up3;
    if (tm->billboard) {
      right3 = cameraRight;
      up3 = cameraUp;
    } else {
      right3 = t->right();
      up3 = t->up();
    }
    const glm::vec3 sc = t->lossyScale();
    // A billboard ignores the object's rotation but still takes its scale.
    right3 *= metresPerEm * sc.x;
    up3 *= metresPerEm * sc.y;
    const glm::u8vec4 col = UiDrawList::PackColor(tm->color);
    const float texelToEm = 1.0f / static_cast<float>(pixelsPerEm);

    for (const TextLayout::Glyph& g : lay.glyphs) {
      const GlyphBitmap* b = font.Glyph(g.cp, pixelsPerEm);
      if (!b || !b->texture) continue;
      const glm::vec2 pen = g.pen + shift;
      const float x0 = pen.x + b->bearing.x * texelToEm, x1 = x0 + b->size.x * texelToEm;
      // The vertical bearing leads from the pen up to the glyph's top edge, so the bottom is found
      // from the top.
      const float y1 = pen.y + b->bearing.y * texelToEm, y0 = y1 - b->size.y * texelToEm;
      auto at = [&](float x, float y) { return origin + right3 * x + up3 * y; };
      // A run goes on across texts while the texture stays the same. Its first quad is counted
      // before the four vertices are added.
      if (commands.empty() || commands.back().texture != b->texture)
        commands.push_back({b->texture, static_cast<uint32_t>(vertices.size() / 4), 0});
      vertices.push_back({at(x0, y0), b->uv0, col});
      vertices.push_back({at(x0, y1), {b->uv0.x, b->uv1.y}, col});
      vertices.push_back({at(x1, y1), b->uv1, col});
      vertices.push_back({at(x1, y0), {b->uv1.x, b->uv0.y}, col});
      ++commands.back().quadCount;
    }
  }
}

}  // namespace engine
