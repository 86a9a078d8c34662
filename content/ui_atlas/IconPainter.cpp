/*
 * Fills outlines into a canvas of float colours with soft edges and hands it out as 8-bit RGBA.
 * The shape methods build contours; Coverage works out how much of each pixel lies inside them,
 * and Fill blends the colour by that share. Pixels stay premultiplied by their alpha until Rgba()
 * divides it out, and all blending here relies on that. The order of calls shows in the picture: a
 * fill goes over what is there, while Outline goes under it and sees only what was painted before.
 */
#include "content/ui_atlas/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sample lines per pixel row. Coverage is exact along x but comes in quarters along y; a higher
// count smooths near-horizontal edges and costs time in proportion.
constexpr int kSubRows = 4;
}  // namespace

IconPainter::IconPainter(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height, glm::vec4(0.0f)) {}

// Writes each pixel's covered share, row by row, for the part of the canvas in `box`: x0, y0
// inclusive, x1, y1 exclusive. When nothing falls on the canvas it returns without touching `cov`,
// which Fill recognises by its still being empty.
void IconPainter::Coverage(const std::vector<Contour>& contours, std::vector<float>& cov, glm::ivec4& box) const {
  // Starts inside out so that the first point sets both corners. Without any points it stays so,
  // and the box comes out empty.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const Contour& c : contours)
    for (const glm::vec2& p : c) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  // The extra column on the right gives a span ending exactly on a pixel border a pixel to land
  // in: an edge at 10.0 gives x1 = 11, if the canvas is that wide.
  const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))), x1 = std::min(w_, static_cast<int>(std::ceil(hi.x)) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))), y1 = std::min(h_, static_cast<int>(std::ceil(hi.y)) + 1);
  box = {x0, y0, x1, y1};
  if (x1 <= x0 || y1 <= y0) return;
  const int bw = x1 - x0;
  cov.assign(static_cast<size_t>(bw) * (y1 - y0), 0.0f);
  struct Hit {
    float x;
    int dir;
  };
  std::vector<Hit> hits;
  for (int y = y0; y < y1; ++y) {
    for (int s = 0; s < kSubRows; ++s) {
      // Lines run through the middles of the quarters: y + 0.125, 0.375, 0.625 and 0.875.
      const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSubRows;
      hits.clear();
      for (const Contour& c : contours) {
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
          const glm::vec2 a = c[i], b = c[(i + 1) % n];
          // A point exactly on the line counts as above it, so a corner where the outline passes
          // through is hit once, not twice. Level edges are skipped as well, which keeps the
          // division below from being by zero.
          if ((a.y <= sy) == (b.y <= sy)) continue;
          const float t = (sy - a.y) / (b.y - a.y);
          hits.push_back({a.x + (b.x - a.x) * t, b.y > a.y ? 1 : -1});
        }
      }
      std::sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) { return p.x < q.x; });
      int winding = 0;
      float* row = cov.data() + static_cast<size_t>(y - y0) * bw;
      for (size_t i = 0; i + 1 < hits.size(); ++i) {
        // Inside is where the winding is not zero. A line through the middle of a ring meets four
        // edges with windings -1, 0, -1, 0, so only the two bands are filled and the hole stays
        // open.
        winding += hits[i].dir;
        if (winding == 0) continue;
        // The span [xa, xb) is inside: whole pixels get a full share, the ends their fraction.
        const float xa = std::clamp(hits[i].x, static_cast<float>(x0), static_cast<float>(x1));
        const float xb = std::clamp(hits[i + 1].x, static_cast<float>(x0), static_cast<float>(x1));
        if (xb <= xa) continue;
        const int pa = static_cast<int>(std::floor(xa)), pb = static_cast<int>(std::floor(xb));
        const float share = 1.0f / kSubRows;
        if (pa == pb) {
          if (pa < x1) row[pa - x0] += (xb - xa) * share;
          continue;
        }
        // A span from 2.25 to 5.5 gives pixel 2 0.75, pixels 3 and 4 a whole and pixel 5 0.5, each
        // times the quarter share. A span clipped at x1 has pb == x1, one past the row, hence the
        // check on the last one.
        row[pa - x0] += (static_cast<float>(pa + 1) - xa) * share;
        for (int p = pa + 1; p < pb; ++p) row[p - x0] += share;
        if (pb < x1) row[pb - x0] += (xb - static_cast<float>(pb)) * share;
      }
    }
  }
}

void IconPainter::Fill(const std::vector<Contour>& contours, const glm::vec4& color) {
  std::vector<float> cov;
  glm::ivec4 box;
  Coverage(contours, cov, box);
  if (cov.empty()) return;
  const int bw = box.z - box.x;
  for (int y = box.y; y < box.w; ++y)
    for (int x = box.x; x < box.z; ++x) {
      // The spans of a line don't overlap, so the sum passes 1 only by rounding.
      const float c = std::min(1.0f, cov[static_cast<size_t>(y - box.y) * bw + (x - box.x)]);
      if (c <= 0.0f) continue;
      const float a = color.w * c;
      glm::vec4& d = px_[static_cast<size_t>(y) * w_ + x];
      // Premultiplied "over": white with alpha 0.8 on a half-covered pixel gives a = 0.4, adds 0.4
      // to each channel and keeps 60% of what was there.
      d = glm::vec4(glm::vec3(color) * a, a) + d * (1.0f - a);
    }
}

IconPainter::Contour IconPainter::CircleContour(const glm::vec2& c, glm::vec2 radii, bool reverse, int segments) {
  Contour out;
  out.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    // Reversed, the same points come in the opposite direction, which is what cuts a hole in Fill.
    // The first point isn't repeated at the end, as Coverage joins last to first.
    const float a = 2.0f * kPi * static_cast<float>(reverse ? segments - i : i) / static_cast<float>(segments);
    out.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * radii);
  }
  return out;
}

IconPainter::Contour IconPainter::RoundRectContour(float x, float y, float w, float h, float r) {
  // A radius above half the shorter side would make the corners overlap; at exactly half, the
  // short sides become half circles.
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  Contour out;
  // Top right, bottom right, bottom left, top left, in step with the start angles. Each corner's
  // arc ends where the next straight side begins, so the two tables must keep the same order.
  const glm::vec2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 8; ++i) {
      const float a = starts[k] + 0.5f * kPi * static_cast<float>(i) / 8.0f;
      out.push_back(centres[k] + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
  return out;
}

void IconPainter::Rect(float x, float y, float w, float h, const glm::vec4& color) {
  Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, color);
}

void IconPainter::RoundRect(float x, float y, float w, float h, float r, const glm::vec4& color) {
  Polygon(RoundRectContour(x, y, w, h, r), color);
}

void IconPainter::Circle(const glm::vec2& c, float r, const glm::vec4& color) { Polygon(CircleContour(c, {r, r}), color); }

void IconPainter::Ellipse(const glm::vec2& c, const glm::vec2& radii, const glm::vec4& color) {
  Polygon(CircleContour(c, radii), color);
}

void IconPainter::Ring(const glm::vec2& c, float outer, float inner, const glm::vec4& color) {
  // The inner circle runs backwards so that the windings cancel in the middle. Run the same way
  // they would add up to 2 and fill the hole.
  Fill({CircleContour(c, {outer, outer}), CircleContour(c, {inner, inner}, true)}, color);
}

void IconPainter::Line(const glm::vec2& a, const glm::vec2& b, float width, const glm::vec4& color) {
  const glm::vec2 d = b - a;
  const float len = glm::length(d);
  // Points this close give no usable direction, so the line becomes a dot of its width.
  if (len < 1e-4f) {
    Circle(a, width * 0.5f, color);
    return;
  }
  const glm::vec2 u = d / len, n(-u.y, u.x);
  const float r = width * 0.5f;
  Contour c;
  // Half circles at both ends joined by the two sides.
  for (int i = 0; i <= 12; ++i) {
    // From the `n` side of `a` round behind it to the other side; the second loop goes round `b`
    // back to the `n` side. The caps reach half the width beyond both ends.
    const float t = kPi * 0.5f + kPi * static_cast<float>(i) / 12.0f;
    c.push_back(a + (u * std::cos(t) + n * std::sin(t)) * r);
  }
  for (int i = 0; i <= 12; ++i) {
    const float t = -kPi * 0.5f + kPi * static_cast<float>(i) / 12.0f;
    c.push_back(b + (u * std::cos(t) + n * std::sin(t)) * r);
  }
  Polygon(c, color);
}

void IconPainter::TurnedRect(const glm::vec2& c, const glm::vec2& size, float degrees, const glm::vec4& color) {
  const float a = degrees * kPi / 180.0f;
  // `u` and `v` are the rectangle's own axes. With y running down, positive degrees turn it
  // clockwise on screen.
  const glm::vec2 u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
  const glm::vec2 hx = u * size.x * 0.5f, hy = v * size.y * 0.5f;
  Polygon({c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy}, color);
}

void IconPainter::Outline(float radius, const glm::vec4& color) {
  // The rim's alpha at a pixel is the largest alpha within the disc around it, each weighted by
  // the disc (full inside, soft over the last pixel). Per row of the disc the full part is a run
  // of the source row, so it comes from running maxima of that row; only the few soft pixels at
  // the run's ends are looked up one by one.
  const int r = std::max(0, static_cast<int>(std::ceil(radius)));
  struct DiscRow {
    int full = -1;  // |dx| <= full has weight 1; -1: none
    std::vector<std::pair<int, float>> soft;
  };
  std::vector<DiscRow> disc(static_cast<size_t>(2 * r + 1));
  for (int dy = -r; dy <= r; ++dy) {
    DiscRow& row = disc[static_cast<size_t>(dy + r)];
    for (int dx = -r; dx <= r; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      // With radius 2, a pixel 1.41 away counts fully, one at 2 counts half and one at 2.24 about
      // a quarter; from 2.5 on there is nothing.
      const float wgt = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
      if (wgt >= 1.0f)
        row.full = std::max(row.full, std::abs(dx));
      else if (wgt > 0.0f)
        row.soft.emplace_back(dx, wgt);
    }
  }

  // Collected apart from px_, because a rim written there at once would be read as source by later
  // rows and spread further.
  std::vector<float> rim(px_.size(), 0.0f);
  // runMax[k][x]: largest alpha of the source row within x-k..x+k.
  std::vector<std::vector<float>> runMax(static_cast<size_t>(r + 1), std::vector<float>(static_cast<size_t>(w_)));
  for (int sy = 0; sy < h_; ++sy) {
    const glm::vec4* src = px_.data() + static_cast<size_t>(sy) * w_;
    bool any = false;
    for (int x = 0; x < w_; ++x) {
      runMax[0][x] = src[x].w;
      any = any || src[x].w > 0.0f;
    }
    // A row without alpha can't raise any maximum. runMax keeps the previous row's values then,
    // but is refilled before its next use.
    if (!any) continue;
    for (int k = 1; k <= r; ++k)
      for (int x = 0; x < w_; ++x) {
        // Each window widens the previous one by a pixel on both sides, so it costs two
        // comparisons whatever its width.
        float m = runMax[k - 1][x];
        if (x - k >= 0) m = std::max(m, src[x - k].w);
        if (x + k < w_) m = std::max(m, src[x + k].w);
        runMax[k][x] = m;
      }
    for (int dy = -r; dy <= r; ++dy) {
      // The source row is handed out to the rows whose disc reaches it, so its maxima are worked
      // out once and serve all of them.
      const int y = sy - dy;
      if (y < 0 || y >= h_) continue;
      const DiscRow& row = disc[static_cast<size_t>(dy + r)];
      float* out = rim.data() + static_cast<size_t>(y) * w_;
      if (row.full >= 0) {
        const std::vector<float>& m = runMax[static_cast<size_t>(row.full)];
        for (int x = 0; x < w_; ++x) out[x] = std::max(out[x], m[x]);
      }
      // The x range keeps x + dx within the row: dx = -2 starts at 2, dx = 2 stops two short of
      // the end.
      for (const auto& [dx, wgt] : row.soft)
        for (int x = std::max(0, -dx); x < std::min(w_, w_ - dx); ++x) out[x] = std::max(out[x], src[x + dx].w * wgt);
    }
  }

  for (size_t i = 0; i < px_.size(); ++i) {
    const float ra = std::min(rim[i], 1.0f) * color.w;
    const glm::vec4 edge(glm::vec3(color) * ra, ra);
    // Premultiplied "under": opaque pixels stay as they are, empty ones take the whole rim, and
    // soft edges are filled up in between, so no light fringe is left.
    px_[i] = px_[i] + edge * (1.0f - px_[i].w);
  }
}

std::vector<uint8_t> IconPainter::Rgba() const {
  std::vector<uint8_t> out(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    const glm::vec4 p = px_[i];
    const float a = std::clamp(p.w, 0.0f, 1.0f);
    // Divides the alpha back out: 0.4 in every channel becomes white with alpha byte 102. Where
    // alpha is practically zero the colour is set to black instead of dividing by it.
    const glm::vec3 c = a > 1e-6f ? glm::clamp(glm::vec3(p) / a, 0.0f, 1.0f) : glm::vec3(0.0f);
    out[i * 4 + 0] = static_cast<uint8_t>(std::lround(c.x * 255.0f));
    out[i * 4 + 1] = static_cast<uint8_t>(std::lround(c.y * 255.0f));
    out[i * 4 + 2] = static_cast<uint8_t>(std::lround(c.z * 255.0f));
    out[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
  }
  return out;
}

}  // namespace content
