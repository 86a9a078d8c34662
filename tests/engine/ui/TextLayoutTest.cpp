/*
 * Checks the path from UTF-8 text to drawn glyphs: decoding, measuring, line breaking, alignment,
 * truncation and the quads that Text puts in the draw list. Layout works on decoded code points,
 * so the helpers decode first and then hand the points to TextLayout. The tests share one font
 * through Font::Shared, and expected numbers come from its metrics, which are fractions of an em
 * and are multiplied by the font size. Chinese text makes exact widths possible because its
 * characters are one em wide; Latin widths are measured at run time instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiRig.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/Utf8.h"

using engine::Font;
using engine::TextLayout;
using engine::TextSettings;
using engine::UiRect;
using engine::Utf8;
using Lines = std::vector<std::string>;

namespace {

// Returns a reference, so there is nothing to give back without a font: the failed EXPECT prints
// the reason and abort ends the whole run.
Font& TheFont() {
  Font* f = Font::Shared().get();
  EXPECT_NE(f, nullptr) << "no UI font (fonts-noto-cjk)";
  if (!f) std::abort();
  return *f;
}

// The rectangle is 1000 units high, far more than these texts need, so width alone decides the
// breaks.
Lines Wrap(const std::string& text, float width, float size = 32.0f) {
  TextSettings s;
  s.fontSize = size;
  const std::u32string cps = Utf8::Decode(text);
  return TextLayout::Build(TheFont(), cps, UiRect{0, 0, width, 1000}, s).LineTexts(cps);
}

float Width(const std::string& text, float size = 32.0f) {
  return TextLayout::MeasureWidth(TheFont(), Utf8::Decode(text), size);
}

}  // namespace

TEST(UiFont, FindsNotoSansCjkScThroughFontconfig) {
  Font& f = TheFont();
  EXPECT_EQ(f.familyName(), "Noto Sans CJK SC");
  for (char32_t c : std::u32string(U"格洛克手枪现金恭喜升到级钱不够"))
    EXPECT_TRUE(f.HasGlyph(c)) << static_cast<uint32_t>(c);
  EXPECT_GT(f.ascent(), 0.5f);
  // Line height may exceed ascent plus descent but not fall below it; the small tolerance absorbs
  // float rounding.
  EXPECT_GT(f.lineHeight(), f.ascent() + f.descent() - 1e-6f);
}

// Chinese characters are one em wide, so "格洛克手枪" at size 32 is 160 units on every screen.
TEST(TextLayout, CjkStringMeasuresAndWrapsAtTheExpectedWidth) {
  EXPECT_FLOAT_EQ(Width("格洛克手枪"), 160.0f);
  EXPECT_FLOAT_EQ(Width("格洛克手枪", 20.0f), 100.0f);
  const float cash = Width("现金+100");
  EXPECT_GT(cash, 64.0f + 3 * 8.0f);  // two characters, a plus and three digits
  EXPECT_LT(cash, 64.0f + 4 * 32.0f);
  // Widths add up character by character. Advance is per em, hence the factor 32 for the space.
  EXPECT_NEAR(Width("格洛克手枪 现金+100"), 160.0f + TheFont().Advance(U' ') * 32.0f + cash, 1e-3f);

  struct Case {
    const char* text;
    float width;
    Lines lines;
  };
  // At size 32 a line of 96 holds three characters and one of 95 only two. At 64, "你好" would fit,
  // but the comma may not start a line, so "好" moves down with it. At 96, "任务（" would fit, but an
  // opening bracket may not end a line. A newline at the end of the text adds an empty last line.
  const std::vector<Case> cases = {
      {"格洛克手枪", 200, {"格洛克手枪"}},
      {"格洛克手枪", 160, {"格洛克手枪"}},  // exactly fits
      {"格洛克手枪", 100, {"格洛克", "手枪"}},
      {"格洛克手枪", 96, {"格洛克", "手枪"}},
      {"格洛克手枪", 95, {"格洛", "克手", "枪"}},
      {"格洛克手枪", 10, {"格", "洛", "克", "手", "枪"}},  // narrower than a character: one per line
      // The space is a break; the line before it does not count it.
      {"格洛克手枪 现金+100", 170, {"格洛克手枪", "现金+100"}},
      // Closing punctuation stays with the character before it.
      {"你好，世界", 64, {"你", "好，", "世界"}},
      {"你好，世界", 96, {"你好，", "世界"}},
      // Opening punctuation goes with the character after it.
      {"任务（三）完成", 96, {"任务", "（三）", "完成"}},
      {"a\nb", 500, {"a", "b"}},
      {"恭喜升到+2级\n", 500, {"恭喜升到+2级", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text << " at " << c.width;
  // Every wrapped line fits.
  TextSettings s;
  const std::u32string cps = Utf8::Decode("格洛克手枪 现金+100");
  for (const auto& l : TextLayout::Build(TheFont(), cps, UiRect{0, 0, 100, 500}, s).lines) EXPECT_LE(l.width, 100.0f + 1e-3f);
}

TEST(TextLayout, LatinBreaksAtSpacesAndLongWordsBetweenLetters) {
  // Latin letters differ in width, so the limit is set one unit above and one below the measured
  // width of the two words.
  const float fits = Width("Press start");
  EXPECT_EQ(Wrap("Press start now", fits + 1.0f), (Lines{"Press start", "now"}));
  EXPECT_EQ(Wrap("Press start now", fits - 1.0f), (Lines{"Press", "start now"}));
  // There is no space to break at, so the word is cut between letters. Joining the pieces must
  // give the word back, which shows that no letter is lost and no hyphen added.
  const Lines pieces = Wrap("Supercalifragilistic", 100.0f);
  ASSERT_GT(pieces.size(), 1u);
  std::string joined;
  for (const auto& p : pieces) {
    EXPECT_LE(Width(p), 100.0f + 1e-3f) << p;
    joined += p;
  }
  EXPECT_EQ(joined, "Supercalifragilistic");
  TextSettings s;
  s.wrap = false;
  const std::u32string cps = Utf8::Decode("no wrapping here at all");
  EXPECT_EQ(TextLayout::Build(TheFont(), cps, UiRect{0, 0, 50, 100}, s).lines.size(), 1u);
}

TEST(TextLayout, AlignmentPlacesLinesInTheRectangle) {
  Font& f = TheFont();
  const std::u32string cps = Utf8::Decode("格洛克");
  const float lh = f.lineHeight() * 32.0f;
  struct Case {
    engine::TextAnchor anchor;
    float x;       // pen start of the line
    float top;     // top of the line box
  };
  // The rectangle spans x 10 to 210 and y 20 to 120, with y growing upwards, and the three
  // characters are 96 wide. Centred, the pen starts at 10 + 104 / 2 = 62; right-aligned, at 210 -
  // 96 = 114.
  const Case cases[] = {
      {engine::TextAnchor::UpperLeft, 10.0f, 120.0f},
      {engine::TextAnchor::MiddleCenter, 10.0f + (200.0f - 96.0f) / 2, 120.0f - (100.0f - lh) / 2},
      {engine::TextAnchor::LowerRight, 10.0f + 200.0f - 96.0f, 20.0f + lh},
  };
  for (const Case& c : cases) {
    TextSettings s;
    s.alignment = c.anchor;
    const TextLayout lay = TextLayout::Build(f, cps, UiRect{10, 20, 200, 100}, s);
    ASSERT_EQ(lay.glyphs.size(), 3u);
    EXPECT_NEAR(lay.glyphs[0].pen.x, c.x, 1e-3f);
    EXPECT_NEAR(lay.glyphs[1].pen.x, c.x + 32.0f, 1e-3f);
    // Line height beyond ascent plus descent is split evenly above and below the text. The
    // baseline, where the pen sits, is therefore this half plus the ascent under the top of the
    // line box.
    const float lead = (f.lineHeight() - f.ascent() - f.descent()) * 32.0f * 0.5f;
    EXPECT_NEAR(lay.glyphs[0].pen.y, c.top - lead - f.ascent() * 32.0f, 1e-3f);
  }
}

TEST(TextLayout, TruncateDropsLinesThatDoNotFit) {
  Font& f = TheFont();
  TextSettings s;
  s.truncate = true;
  const float lh = f.lineHeight() * 32.0f;
  const std::u32string cps = Utf8::Decode("一二三四五六");
  // Two characters fit in 64 units, so six make three lines, while the height has room for two.
  // The extra unit keeps rounding from costing the second line.
  const TextLayout lay = TextLayout::Build(f, cps, UiRect{0, 0, 64, lh * 2 + 1}, s);
  EXPECT_TRUE(lay.truncated);
  EXPECT_EQ(lay.LineTexts(cps), (Lines{"一二", "三四"}));
  EXPECT_NEAR(lay.height, lh * 3, 1e-3f) << "height tells the full text's need";
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string cps;
  };
  // The number of replacements depends on the fault: the cut-short sequence gives one per byte,
  // but the overlong slash and the surrogate give one for the whole sequence. The literal "a\xFF"
  // "b" is split because a hex escape takes every hex digit that follows, and b is one.
  const std::vector<Case> cases = {
      {"现金+100", U"现金+100"},
      {"a\xFF" "b", U"a\uFFFDb"},              // a byte that starts nothing
      {"\xE7\x8E", U"\uFFFD\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD"},                  // overlong slash
      {"\xED\xA0\x80", U"\uFFFD"},              // a surrogate
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.bytes), c.cps) << c.bytes;
  EXPECT_EQ(Utf8::Encode(U"钱不够"), "钱不够");
  // The typewriter takes whole characters.
  EXPECT_EQ(Utf8::Length("请向下一个点移动"), 8u);
  // The count is in code points, not bytes: these three characters take nine bytes. A count beyond
  // the end returns the whole text.
  EXPECT_EQ(Utf8::Prefix("请向下一个点移动", 3), "请向下");
  EXPECT_EQ(Utf8::Prefix("ab", 5), "ab");
}

// Glyphs are drawn at the pixel size they cover: a 48-unit text on a 2/3 canvas uses 32-pixel
// glyphs, placed on whole pixels one texel per pixel.
TEST(TextDraw, GlyphsAreDrawnAtTheirScreenPixelSizeOnWholePixels) {
  // The position 3.3, 1.7 is fractional on purpose: 3.3 * 2 / 3 is 2.2 pixels, so the whole-pixel
  // check below would fail without rounding.
  UiRig rig(1280, 720);
  engine::Text* t = engine::UiFactory::CreateText(rig.root(), "Label", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {3.3f, 1.7f}, {600, 100}),
                                                  "格洛克手枪 现金+100", 48.0f);
  rig.ui->UpdateLayout();
  const engine::UiDrawList& list = rig.ui->BuildDrawList();
  // The space is left out because it produces no quad, which leaves 11 visible characters.
  const size_t visible = Utf8::Length("格洛克手枪现金+100");
  ASSERT_EQ(list.quadCount(), visible);
  const engine::GlyphBitmap* g = TheFont().Glyph(U'格', 32);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->texture, nullptr);
  EXPECT_GT(g->size.y, 20);
  EXPECT_LE(g->size.y, 34);
  const auto& v = list.vertices();
  // From vertex 0 to 1 the quad climbs by the glyph's height and from 1 to 2 it crosses its width.
  // The first quad belongs to "格", the glyph fetched above.
  EXPECT_NEAR(v[1].position.y - v[0].position.y, static_cast<float>(g->size.y), 1e-4f);
  EXPECT_NEAR(v[2].position.x - v[1].position.x, static_cast<float>(g->size.x), 1e-4f);
  for (const auto& vx : v) {
    EXPECT_FLOAT_EQ(vx.position.x, std::round(vx.position.x));
    EXPECT_FLOAT_EQ(vx.position.y, std::round(vx.position.y));
  }
  EXPECT_EQ(TheFont().Glyph(U'格', 32), g) << "drawn once, then cached";
  EXPECT_NE(TheFont().Glyph(U'格', 48), g);

  // An outline draws four offset copies under the text.
  t->effect = engine::Text::Effect::Outline;
  // Four copies and the text itself make five quads per visible character, 55 in all.
  EXPECT_EQ(rig.ui->BuildDrawList().quadCount(), visible * 5);
  EXPECT_EQ(list.commands().size(), 1u) << "one glyph page, one draw";
}

TEST(TextDraw, PreferredSizeFollowsTheText) {
  UiRig rig(1920, 1080);
  engine::Text* t = engine::UiFactory::CreateText(rig.root(), "Line", Place({0, 0}, {0, 0}, {0, 0}, {100, 50}), "格洛克手枪", 32.0f);
  // The preferred width ignores the rectangle and gives the unwrapped 160. The preferred height
  // does wrap at the rectangle's 100 units, where three characters (96) fit on the first line.
  EXPECT_FLOAT_EQ(t->preferredWidth(), 160.0f);
  EXPECT_NEAR(t->preferredHeight(), TheFont().lineHeight() * 32.0f * 2, 1e-3f) << "two lines at 100 wide";
  // Assigning text is enough: the measurements below follow it without an UpdateLayout.
  t->text = "格洛";
  EXPECT_FLOAT_EQ(t->preferredWidth(), 64.0f);
  EXPECT_EQ(t->layout().lines.size(), 1u);
}
