/*
 * Paints a top view of the city into a square pixel buffer and registers it as a one-picture
 * atlas. Make takes its scale from the ground slab, fills everything with street colour, then lays
 * water and the solids' footprints over it in a fixed order. The sprite it returns is looked up in
 * the registered atlas.
 */
#include "content/ui/CityMapPicture.h"

#include <cmath>

#include "content/city/CityLayout.h"
#include "content/ui_atlas/IconPainter.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiModule.h"

namespace content {

namespace {

using city::SolidKind;

// Drawn bottom up: what lies on top of the street covers it.
struct Layer {
  SolidKind kind;
  glm::vec4 color;
};
// Order matters: a later entry paints over an earlier one, so a building stays visible on its
// platform. Kinds not listed here are not painted.
constexpr Layer kLayers[] = {
    {SolidKind::Land, {0.36f, 0.48f, 0.32f, 1.0f}},     {SolidKind::Platform, {0.70f, 0.70f, 0.68f, 1.0f}},
    {SolidKind::Deck, {0.52f, 0.52f, 0.55f, 1.0f}},     {SolidKind::Ramp, {0.52f, 0.52f, 0.55f, 1.0f}},
    {SolidKind::Building, {0.24f, 0.27f, 0.33f, 1.0f}}, {SolidKind::Roof, {0.24f, 0.27f, 0.33f, 1.0f}},
};
const glm::vec4 kStreet{0.50f, 0.51f, 0.53f, 1.0f};
const glm::vec4 kWater{0.25f, 0.45f, 0.75f, 1.0f};

}  // namespace

const engine::Sprite* CityMapPicture::Make(engine::UiModule& ui, const city::CityLayout& l) {
  if (l.groundSolid < 0 || l.groundSolid >= static_cast<int>(l.solids.size())) return nullptr;
  const city::CityBox& ground = l.solids[static_cast<size_t>(l.groundSolid)].box;
  const glm::vec2 centre(ground.center.x, ground.center.z);
  const glm::vec2 extent(2.0f * ground.half.x, 2.0f * ground.half.z);
  // A flat slab would make the scale below divide by zero.
  if (extent.x <= 0.0f || extent.y <= 0.0f) return nullptr;
  IconPainter p(kSize, kSize);
  // Each axis has its own scale, so a ground that is not square is stretched to fill the picture:
  // 1024 by 512 units give 0.5 and 1 pixel per unit.
  const glm::vec2 scale = glm::vec2(static_cast<float>(kSize)) / extent;
  // World x right, z up the picture (rows run down).
  auto at = [&](const glm::vec3& w) {
    const glm::vec2 rel = (glm::vec2(w.x, w.z) - centre) * scale;
    // z is subtracted because rows count downwards: the ground's +z edge lands on row 0, its
    // centre on row 256.
    return glm::vec2(kSize * 0.5f + rel.x, kSize * 0.5f - rel.y);
  };
  auto footprint = [&](const city::CityBox& b, const glm::vec4& color) {
    IconPainter::Contour c;
    // The corners go round the box in sequence; any other order would make the outline cross
    // itself.
    for (glm::vec2 s : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
      c.push_back(at(b.center + b.rotation * glm::vec3(s.x * b.half.x, 0.0f, s.y * b.half.z)));
    p.Polygon(c, color);
  };
  p.Rect(0, 0, kSize, kSize, kStreet);
  for (const city::CityWater& w : l.water) footprint(w.box, kWater);
  // The kinds form the outer loop, so the order of solids in the layout cannot change which kind
  // ends up on top.
  for (const Layer& layer : kLayers)
    for (const city::CitySolid& s : l.solids)
      if (s.kind == layer.kind) footprint(s.box, layer.color);
  engine::SpriteAtlas::Picture pic;
  pic.name = kSprite;
  pic.width = pic.height = kSize;
  pic.rgba = p.Rgba();
  engine::SpriteAtlas* atlas = ui.atlases().Register(engine::SpriteAtlas::Pack(kAtlasPath, {pic}));
  return atlas ? atlas->Find(kSprite) : nullptr;
}

}  // namespace content
