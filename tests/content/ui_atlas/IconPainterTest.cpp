#include "content/ui_atlas/IconPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace content {
namespace {

struct Dot {
  int x, y;
  float alpha;
};

// Scattered single pixels of known alpha, outlined, against the rim by its definition: at every
// pixel the largest alpha within the disc, weighted by the disc's soft last pixel, under the dots.
// Overlapping discs of different alphas and discs cut by the picture's edges are where a faster
// dilation goes wrong.
TEST(IconPainter, OutlineIsTheSoftDiscDilationOfTheAlpha) {
  std::mt19937 rng(5);
  const glm::vec4 rim{0.1f, 0.2f, 0.9f, 0.8f};
  for (float radius : {0.6f, 1.0f, 1.5f, 2.3f, 4.0f, 6.5f}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE("radius " + std::to_string(radius) + ", round " + std::to_string(round));
      const int w = 24 + round * 7, h = 17 + round * 5;
      std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
      std::uniform_real_distribution<float> alpha(0.2f, 1.0f);
      std::vector<Dot> dots;
      std::vector<float> a(static_cast<size_t>(w) * h, 0.0f);
      IconPainter painter(w, h);
      for (int i = 0; i < 6 + round * 3; ++i) {
        Dot d{px(rng), py(rng), alpha(rng)};
        if (a[static_cast<size_t>(d.y) * w + d.x] > 0.0f) continue;
        // A whole-pixel square covers exactly that pixel.
        painter.Rect(static_cast<float>(d.x), static_cast<float>(d.y), 1.0f, 1.0f, {1.0f, 1.0f, 1.0f, d.alpha});
        a[static_cast<size_t>(d.y) * w + d.x] = d.alpha;
        dots.push_back(d);
      }
      painter.Outline(radius, rim);
      const std::vector<uint8_t> out = painter.Rgba();

      int worst = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          float m = 0.0f;
          for (const Dot& d : dots) {
            const float dist = std::sqrt(static_cast<float>((d.x - x) * (d.x - x) + (d.y - y) * (d.y - y)));
            m = std::max(m, d.alpha * std::clamp(radius + 0.5f - dist, 0.0f, 1.0f));
          }
          const float top = a[static_cast<size_t>(y) * w + x];
          const float expected = top + m * rim.w * (1.0f - top);
          const int got = out[(static_cast<size_t>(y) * w + x) * 4 + 3];
          worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(expected * 255.0f))));
        }
      EXPECT_LE(worst, 1) << "alpha off by " << worst << "/255 somewhere";
    }
  }
}

// An empty picture stays empty, and a fill that reaches the edges is rimmed without reading
// outside the picture.
TEST(IconPainter, OutlineOfNothingAndOfAFullPicture) {
  IconPainter empty(9, 5);
  empty.Outline(3.0f, {0, 0, 0, 1});
  for (uint8_t b : empty.Rgba()) ASSERT_EQ(b, 0);

  IconPainter full(7, 4);
  full.Rect(0, 0, 7, 4, {1, 0, 0, 1});
  full.Outline(2.0f, {0, 0, 1, 1});
  const std::vector<uint8_t> px = full.Rgba();
  for (size_t i = 0; i < px.size(); i += 4) {
    EXPECT_EQ(px[i], 255);
    EXPECT_EQ(px[i + 2], 0) << "the rim is under the fill";
    EXPECT_EQ(px[i + 3], 255);
  }
}

}  // namespace
}  // namespace content
