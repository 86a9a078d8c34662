#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Emitter {
  UiDrawContext& ctx;
  const glm::mat4& m;
  const UiRect& r;  // the drawn rectangle, for texture coordinates
  const Sprite* sprite;
  glm::u8vec4 color;
  bool fillCenter = true;

  glm::vec2 Screen(const glm::vec2& p) const { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }
  glm::vec2 Uv(const glm::vec2& p) const {
    if (!sprite) return glm::vec2(0.0f);
    const glm::vec2 f = (p - r.min()) / glm::max(r.size(), glm::vec2(1e-6f));
    return sprite->UvAt(f);
  }
  // A quadrilateral in local space (lower left, upper left, upper right, lower right).
  void Quad(const glm::vec2 (&p)[4]) const {
    const glm::vec2 s[4] = {Screen(p[0]), Screen(p[1]), Screen(p[2]), Screen(p[3])};
    const glm::vec2 uv[4] = {Uv(p[0]), Uv(p[1]), Uv(p[2]), Uv(p[3])};
    ctx.list->AddQuad(sprite ? sprite->texture : nullptr, ctx.clip, s, uv, color);
  }
  // A local rectangle showing a given part of the picture.
  void Cell(const glm::vec2& lo, const glm::vec2& hi, const glm::vec2& uvLo, const glm::vec2& uvHi) const {
    if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f) return;
    const glm::vec2 s[4] = {Screen(lo), Screen({lo.x, hi.y}), Screen(hi), Screen({hi.x, lo.y})};
    const glm::vec2 uv[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
    ctx.list->AddQuad(sprite ? sprite->texture : nullptr, ctx.clip, s, uv, color);
  }
  void Rect(const glm::vec2& lo, const glm::vec2& hi) const {
    Cell(lo, hi, Uv(lo), Uv(hi));
  }
};

// Where a ray from the centre at `angle` leaves the rectangle.
glm::vec2 EdgePoint(const UiRect& r, float angle) {
  const glm::vec2 c = r.center(), half = r.size() * 0.5f;
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  float t = 1e30f;
  if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
  return c + d * t;
}

void RadialFill(const Emitter& e, int origin, float amount, bool clockwise) {
  const UiRect& r = e.r;
  if (amount >= 1.0f) {
    e.Rect(r.min(), r.max());
    return;
  }
  static constexpr float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  const float a0 = kStart[std::clamp(origin, 0, 3)];
  const float sweep = amount * 2.0f * kPi;
  const float dir = clockwise ? -1.0f : 1.0f;
  // The boundary of the filled wedge: its first edge, the corners it passes, its last edge.
  std::vector<std::pair<float, glm::vec2>> pts;
  pts.push_back({0.0f, EdgePoint(r, a0)});
  const glm::vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (const glm::vec2& c : corners) {
    const glm::vec2 d = c - r.center();
    float off = dir * (std::atan2(d.y, d.x) - a0);
    off = std::fmod(off + 8.0f * kPi, 2.0f * kPi);
    if (off > 1e-5f && off < sweep - 1e-5f) pts.push_back({off, c});
  }
  pts.push_back({sweep, EdgePoint(r, a0 + dir * sweep)});
  std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
  const glm::vec2 c = r.center();
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const glm::vec2& p = pts[i].second;
    const glm::vec2& q = pts[i + 1].second;
    // One triangle as a quad with its last corner twice; winding does not matter to the drawer.
    e.Quad({c, p, q, q});
  }
}

// Nine cells: the picture's edges keep their size, the middle stretches.
void DrawSliced(const Emitter& e, const UiRect& r) {
  const Sprite* sprite = e.sprite;
  if (!sprite || sprite->border == glm::vec4(0.0f)) {
    e.Rect(r.min(), r.max());
    return;
  }
  glm::vec4 b = sprite->border;  // left, bottom, right, top
  // A rectangle smaller than the picture's edges squeezes the edges, never overlaps them.
  if (b.x + b.z > r.width) {
    const float k = r.width / (b.x + b.z);
    b.x *= k, b.z *= k;
  }
  if (b.y + b.w > r.height) {
    const float k = r.height / (b.y + b.w);
    b.y *= k, b.w *= k;
  }
  const float sw = sprite->size.x, sh = sprite->size.y;
  const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  const float us[4] = {0.0f, sprite->border.x / sw, 1.0f - sprite->border.z / sw, 1.0f};
  const float vs[4] = {0.0f, sprite->border.y / sh, 1.0f - sprite->border.w / sh, 1.0f};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      if (ix == 1 && iy == 1 && !e.fillCenter) continue;
      e.Cell({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, sprite->UvAt({us[ix], vs[iy]}), sprite->UvAt({us[ix + 1], vs[iy + 1]}));
    }
}

// The filled part of a bar: a picture with edges is drawn sliced into the part, so the bar's
// rounded end follows the fill; a plain picture is cut.
void FillPart(const Emitter& e, const glm::vec2& lo, const glm::vec2& hi) {
  if (e.sprite && e.sprite->border != glm::vec4(0.0f)) {
    DrawSliced(e, UiRect::FromMinMax(lo, hi));
    return;
  }
  e.Rect(lo, hi);
}

}  // namespace

bool Image::SetSprite(std::string_view atlasPath, std::string_view spriteName) {
  UiModule* ui = UiModule::Current();
  const Sprite* s = ui ? ui->atlases().GetSprite(atlasPath, spriteName) : nullptr;
  if (!s) return false;
  sprite = s;
  return true;
}

void Image::Populate(UiDrawContext& ctx) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  UiRect r = rt->rect();
  if (r.Empty()) return;
  if (preserveAspect && sprite && sprite->size.x > 0.0f && sprite->size.y > 0.0f && type != Type::Sliced) {
    const float want = sprite->size.x / sprite->size.y;
    const glm::vec2 piv = rt->pivot();
    if (r.width / r.height > want) {
      const float w = r.height * want;
      r.x += (r.width - w) * piv.x;
      r.width = w;
    } else {
      const float h = r.width / want;
      r.y += (r.height - h) * piv.y;
      r.height = h;
    }
  }
  const glm::vec4 c = FinalColor(ctx.alpha);
  if (c.w <= 0.0f) return;
  Emitter e{ctx, transform()->localToWorldMatrix(), r, sprite, UiDrawList::PackColor(c), fillCenter};

  switch (type) {
    case Type::Simple:
      e.Rect(r.min(), r.max());
      break;
    case Type::Sliced:
      DrawSliced(e, r);
      break;
    case Type::Filled: {
      const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
      if (amount <= 0.0f) break;
      glm::vec2 lo = r.min(), hi = r.max();
      if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 1) lo.x = hi.x - r.width * amount;
        else hi.x = lo.x + r.width * amount;
        FillPart(e, lo, hi);
      } else if (fillMethod == FillMethod::Vertical) {
        if (fillOrigin == 1) lo.y = hi.y - r.height * amount;
        else hi.y = lo.y + r.height * amount;
        FillPart(e, lo, hi);
      } else {
        RadialFill(e, fillOrigin, amount, fillClockwise);
      }
      break;
    }
  }
}

}  // namespace engine
