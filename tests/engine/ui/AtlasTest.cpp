/*
 * Packs small generated pictures into one texture and checks that the sprites' uvs lead back to
 * the right pixels, that unusable pictures are reported, that atlases are made lazily and that
 * rectangles keep apart. The first test goes round the whole path: Solid fills a buffer, Pack
 * copies it to the page, and PixelAt reads the page through the sprite. The random tests use fixed
 * seeds, so a failure repeats with the same generator values.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/ui/AtlasLibrary.h"
#include "engine/ui/RectPacker.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiTexture.h"

using engine::SpriteAtlas;

namespace {

SpriteAtlas::Picture Solid(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  SpriteAtlas::Picture p;
  p.name = name;
  p.width = w;
  p.height = h;
  // Widening before the multiplication keeps the byte count out of int arithmetic. A 0x0 picture
  // gets an empty buffer.
  p.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = r, p.rgba[i + 1] = g, p.rgba[i + 2] = b, p.rgba[i + 3] = 255;
  }
  return p;
}

// The colour of the atlas page under a sprite's uv point.
glm::ivec3 PixelAt(const engine::Sprite& s, glm::vec2 f) {
  // f is a fraction of the sprite measured from its lower-left corner. Callers stay inside 0 to 1,
  // since truncation at exactly 1 could select the texel just past the sprite.
  const glm::vec2 uv = s.UvAt(f);
  const engine::UiTexture& t = *s.texture;
  const int x = static_cast<int>(uv.x * t.width()), y = static_cast<int>(uv.y * t.height());
  const uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * t.width() + x) * 4;
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST(SpriteAtlas, PacksPicturesWhereTheirUvsPoint) {
  std::vector<SpriteAtlas::Picture> pics;
  std::mt19937 rng(7);
  // Each i gives a different colour, so a uv that lands in another picture fails the comparison.
  // At i = 39, i * 6 is 234, which still fits a byte.
  for (int i = 0; i < 40; ++i)
    pics.push_back(Solid("p" + std::to_string(i), 20 + static_cast<int>(rng() % 100), 20 + static_cast<int>(rng() % 100),
                         static_cast<uint8_t>(i * 6), static_cast<uint8_t>(255 - i * 6), static_cast<uint8_t>(i)));
  // A picture whose top row is red and bottom row blue: uv0 is its lower-left corner.
  SpriteAtlas::Picture flag = Solid("flag", 10, 10, 0, 0, 255);
  // The first ten pixels in memory are the top row, so rows run downwards in the buffer.
  for (int x = 0; x < 10; ++x) flag.rgba[x * 4] = 255, flag.rgba[x * 4 + 2] = 0;
  pics.push_back(flag);
  auto atlas = SpriteAtlas::Pack("Images/test", pics);
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->sprites().size(), pics.size());
  // Stops before the last picture, the two-coloured flag, which is checked by itself below.
  for (size_t i = 0; i + 1 < pics.size(); ++i) {
    const engine::Sprite& s = atlas->sprites()[i];
    EXPECT_EQ(s.name, pics[i].name) << "in the order given";
    EXPECT_EQ(s.size, glm::vec2(pics[i].width, pics[i].height));
    // The outer points probe the edge texels: on a 20-pixel side they fall at 0.4 and 19.6, in the
    // first and last texel.
    for (glm::vec2 f : {glm::vec2(0.02f), glm::vec2(0.5f), glm::vec2(0.98f)})
      EXPECT_EQ(PixelAt(s, f), glm::ivec3(pics[i].rgba[0], pics[i].rgba[1], pics[i].rgba[2])) << s.name;
  }
  const engine::Sprite* f = atlas->Find("flag");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PixelAt(*f, {0.5f, 0.97f}), glm::ivec3(255, 0, 0));
  EXPECT_EQ(PixelAt(*f, {0.5f, 0.03f}), glm::ivec3(0, 0, 255));
  EXPECT_EQ(atlas->Find("missing"), nullptr);
}

TEST(SpriteAtlas, BadPicturesAreLeftOutAndNamed) {
  std::vector<SpriteAtlas::Picture> pics = {Solid("ok", 8, 8, 1, 2, 3), Solid("ok", 4, 4, 9, 9, 9), Solid("short", 8, 8, 0, 0, 0),
                                            Solid("empty", 0, 0, 0, 0, 0), Solid("fat border", 8, 8, 0, 0, 0)};
  // An 8x8 picture needs 256 bytes.
  pics[2].rgba.resize(10);
  // Two borders of 6 add up to 12, more than the 8 pixels they must share.
  pics[4].border = {6, 0, 6, 0};
  engine::Log::StartCapture();
  std::vector<std::string> problems;
  auto atlas = SpriteAtlas::Pack("Images/bad", pics, &problems);
  engine::Log::StopCapture();
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->sprites().size(), 1u);
  EXPECT_EQ(atlas->sprites()[0].size, glm::vec2(8, 8)) << "the first of two with one name is kept";
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("'ok'"), std::string::npos);
  EXPECT_NE(problems[1].find("'short' has 10 bytes for 8x8"), std::string::npos);
  EXPECT_NE(problems[2].find("'empty' has no size"), std::string::npos);
  EXPECT_NE(problems[3].find("'fat border'"), std::string::npos);
}

TEST(AtlasLibrary, ProvidersRunOnceAndMissesAreRemembered) {
  engine::AtlasLibrary lib;
  int made = 0;
  lib.AddProvider("Images/ui/uiAll", [&] {
    ++made;
    return SpriteAtlas::Pack("Images/ui/uiAll", {Solid("jump", 16, 16, 0, 255, 0)});
  });
  EXPECT_EQ(made, 0) << "made on first use";
  const engine::Sprite* s = lib.GetSprite("Images/ui/uiAll", "jump");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(lib.GetSprite("Images/ui/uiAll", "jump"), s);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(lib.GetSprite("Images/ui/uiAll", "nope"), nullptr);
  EXPECT_EQ(lib.Load("Images/none"), nullptr);
  // Capture starts after the unknown name was tried, so only the broken provider's message can be
  // counted.
  engine::Log::StartCapture();
  lib.AddProvider("Images/broken", [] { return std::unique_ptr<SpriteAtlas>(); });
  EXPECT_EQ(lib.Load("Images/broken"), nullptr);
  EXPECT_EQ(lib.Load("Images/broken"), nullptr);
  EXPECT_EQ(engine::Log::CapturedLines().size(), 1u) << "reported once";
  engine::Log::StopCapture();
  // A replaced atlas stays alive for the images still showing it.
  lib.Register(SpriteAtlas::Pack("Images/ui/uiAll", {Solid("jump", 8, 8, 0, 0, 255)}));
  EXPECT_NE(lib.GetSprite("Images/ui/uiAll", "jump"), s);
  EXPECT_EQ(s->size, glm::vec2(16, 16));
}

TEST(RectPacker, PlacedRectanglesNeverOverlapAndStayOnThePage) {
  engine::RectPacker packer(256, 256, 1);
  std::mt19937 rng(3);
  std::vector<glm::ivec4> placed;
  for (int i = 0; i < 400; ++i) {
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
    glm::ivec2 at;
    // A full page is a normal outcome here; later, smaller rectangles may still fit.
    if (!packer.Insert(w, h, at)) continue;
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + w, 256);
    EXPECT_LE(at.y + h, 256);
    // z and w hold width and height. The strict comparisons allow touching edges: a rectangle at x
    // 10 does not overlap one spanning 0 to 10.
    for (const glm::ivec4& o : placed)
      EXPECT_FALSE(at.x < o.x + o.z && o.x < at.x + w && at.y < o.y + o.w && o.y < at.y + h) << i;
    placed.push_back({at.x, at.y, w, h});
  }
  // Without a minimum count, a packer that refused everything would pass the loop.
  EXPECT_GT(placed.size(), 40u);
  glm::ivec2 at;
  EXPECT_FALSE(packer.Insert(300, 10, at)) << "wider than the page";
}
