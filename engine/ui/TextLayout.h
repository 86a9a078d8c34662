#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Font;

// How a text is set into its rectangle.
struct TextSettings {
  float fontSize = 32.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;                 // break lines at the rectangle's width
  bool truncate = false;            // drop the lines that do not fit the rectangle's height
  float lineSpacing = 1.0f;         // multiple of the font's line height between baselines
};

// Lines and pen positions of a text in its rectangle's space (units of the canvas, y up). Lines
// break at spaces and between any two Chinese characters, never before closing punctuation or
// after opening punctuation; a word longer than the line breaks between letters.
class TextLayout {
 public:
  struct Line {
    size_t begin = 0, end = 0;  // code points [begin, end) of the text, trailing spaces included
    float width = 0.0f;         // without trailing spaces
    float baseline = 0.0f;      // y of the baseline
    float x = 0.0f;             // pen start after alignment
  };
  struct Glyph {
    char32_t cp;
    glm::vec2 pen;  // baseline origin of the character
  };

  static TextLayout Build(Font& font, std::u32string_view text, const UiRect& rect, const TextSettings& settings);
  // Width of one unbroken line (the widest when the text has line breaks).
  static float MeasureWidth(Font& font, std::u32string_view text, float fontSize);

  std::vector<Line> lines;
  std::vector<Glyph> glyphs;
  float width = 0.0f;   // the widest line
  float height = 0.0f;  // of all lines, before truncation
  bool truncated = false;

  // The broken lines as texts, for tests and dumps.
  std::vector<std::string> LineTexts(std::u32string_view text) const;
};

}  // namespace engine
