#include "engine/core/MessageText.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t SequenceLength(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  size_t n = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1fu;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0fu;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3fu);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not text.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
    return 0;
  return n;
}

void Hex(std::string& out, const char* format, unsigned value) {
  char buf[12];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

// Appends at most maxChars characters of text, escaped; returns false when it had to cut.
bool AppendEscaped(std::string& out, std::string_view text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size();) {
    if (chars == maxChars) return false;
    ++chars;
    uint32_t cp = 0;
    const size_t n = SequenceLength(text, i, cp);
    if (n == 0) {
      Hex(out, "\\x%02x", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (cp == '\n') out += "\\n";
    else if (cp == '\r') out += "\\r";
    else if (cp == '\t') out += "\\t";
    else if (cp == '\\') out += "\\\\";
    else if (cp < 0x20 || cp == 0x7f) Hex(out, "\\x%02x", cp);
    else if (cp >= 0x80 && cp <= 0x9f) Hex(out, "\\u%04x", cp);  // C1 controls: terminals obey them too
    else out.append(text.substr(i, n));
    i += n;
  }
  return true;
}

}  // namespace

std::string MessageText::Quote(std::string_view text, size_t maxChars) {
  std::string out = "'";
  const bool whole = AppendEscaped(out, text, maxChars);
  out += '\'';
  if (!whole) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string MessageText::OneLine(std::string_view message, size_t maxChars) {
  std::string out;
  if (!AppendEscaped(out, message, maxChars)) out += "...";
  return out;
}

}  // namespace engine
