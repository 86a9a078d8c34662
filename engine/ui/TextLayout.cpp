#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that may not open a line: it stays with the character before it.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view set = U",.;:!?)]}%'\"，。、；：？！）】》」』〉”’…·～";
  return set.find(c) != std::u32string_view::npos;
}

// Punctuation that may not close a line: it goes with the character after it.
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view set = U"([{（【《「『〈“‘";
  return set.find(c) != std::u32string_view::npos;
}

bool CanBreakBefore(std::u32string_view t, size_t i, size_t lineStart) {
  if (i <= lineStart || i >= t.size()) return false;
  const char32_t a = t[i - 1], b = t[i];
  if (IsSpace(b)) return false;  // spaces hang at the end of the line
  if (NoLineStart(b) || NoLineEnd(a)) return false;
  return IsSpace(a) || IsWide(a) || IsWide(b);
}

}  // namespace

float TextLayout::MeasureWidth(Font& font, std::u32string_view text, float fontSize) {
  float best = 0.0f, x = 0.0f, visible = 0.0f;
  for (char32_t c : text) {
    if (c == U'\n') {
      best = std::max(best, visible);
      x = visible = 0.0f;
      continue;
    }
    x += font.Advance(c) * fontSize;
    if (!IsSpace(c)) visible = x;
  }
  return std::max(best, visible);
}

TextLayout TextLayout::Build(Font& font, std::u32string_view t, const UiRect& rect, const TextSettings& s) {
  TextLayout out;
  const float size = s.fontSize;
  const float maxWidth = rect.width + 1e-3f;
  const bool wrap = s.wrap && rect.width > 0.0f;

  std::vector<float> adv(t.size());
  for (size_t i = 0; i < t.size(); ++i) adv[i] = t[i] == U'\n' ? 0.0f : font.Advance(t[i]) * size;

  // Greedy breaking: when a character overflows, the line ends at the last break opportunity,
  // or right before the character when there is none.
  size_t i = 0;
  while (i <= t.size()) {
    Line line;
    line.begin = i;
    float x = 0.0f;
    size_t lastBreak = SIZE_MAX;
    size_t j = i;
    bool hardBreak = false;
    for (; j < t.size(); ++j) {
      const char32_t c = t[j];
      if (c == U'\n') {
        hardBreak = true;
        break;
      }
      if (CanBreakBefore(t, j, i)) lastBreak = j;
      if (wrap && !IsSpace(c) && x + adv[j] > maxWidth && j > i) {
        if (lastBreak != SIZE_MAX && lastBreak > i) j = lastBreak;
        else if (NoLineStart(c) && j > i + 1) j = j - 1;  // take the character before along
        break;
      }
      x += adv[j];
    }
    line.end = j;
    float w = 0.0f, visible = 0.0f;
    for (size_t k = line.begin; k < line.end; ++k) {
      w += adv[k];
      if (!IsSpace(t[k])) visible = w;
    }
    line.width = visible;
    out.lines.push_back(line);
    if (hardBreak) {
      i = j + 1;
      continue;
    }
    if (j >= t.size()) break;
    i = j;
    while (i < t.size() && IsSpace(t[i])) ++i;  // a wrapped line does not start with spaces
    if (i >= t.size()) break;
  }

  const float lineStep = font.lineHeight() * size * s.lineSpacing;
  const float firstLine = font.lineHeight() * size;
  const size_t n = out.lines.size();
  out.height = n == 0 ? 0.0f : firstLine + static_cast<float>(n - 1) * lineStep;
  size_t shown = n;
  if (s.truncate) {
    shown = 0;
    while (shown < n && firstLine + static_cast<float>(shown) * lineStep <= rect.height + 1e-3f) ++shown;
    out.truncated = shown < n;
    out.lines.resize(shown);
  }
  const float blockHeight = shown == 0 ? 0.0f : firstLine + static_cast<float>(shown - 1) * lineStep;
  const float top = rect.yMax() - (rect.height - blockHeight) * VerticalFactor(s.alignment);
  // Half the line's leading above the ascender, so a line sits centred in its box.
  const float lead = (font.lineHeight() - font.ascent() - font.descent()) * size * 0.5f;
  const float hf = HorizontalFactor(s.alignment);
  for (size_t k = 0; k < out.lines.size(); ++k) {
    Line& line = out.lines[k];
    line.baseline = top - lead - font.ascent() * size - static_cast<float>(k) * lineStep;
    line.x = rect.x + (rect.width - line.width) * hf;
    out.width = std::max(out.width, line.width);
    float x = line.x;
    for (size_t g = line.begin; g < line.end; ++g) {
      if (!IsSpace(t[g])) out.glyphs.push_back({t[g], {x, line.baseline}});
      x += adv[g];
    }
  }
  return out;
}

std::vector<std::string> TextLayout::LineTexts(std::u32string_view text) const {
  std::vector<std::string> out;
  for (const Line& l : lines) {
    std::u32string_view part = text.substr(l.begin, l.end - l.begin);
    while (!part.empty() && IsSpace(part.back())) part.remove_suffix(1);
    out.push_back(Utf8::Encode(part));
  }
  return out;
}

}  // namespace engine
