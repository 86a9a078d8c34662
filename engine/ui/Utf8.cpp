/*
 * Converts between UTF-8 and code points. Decode, Length and Prefix all step with DecodeOne, so
 * they agree on where a code point ends, malformed bytes included; Encode puts each code point
 * through Append.
 */
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length and value of the sequence at s[i]; length 1 with U+FFFD for anything malformed.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n;
  char32_t v;
  // The smallest value that needs n bytes; less is overlong. C0 80 gives n = 2 and v = 0, below
  // 0x80, so it is refused.
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, v = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, v = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, v = b0 & 0x07, minimum = 0x10000;
  } else {
    cp = kReplacement;
    return 1;
  }
  if (i + n > s.size()) {
    cp = kReplacement;
    return 1;
  }
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read afresh: E4 41 42
    // gives U+FFFD, A, B.
    if ((b & 0xC0) != 0x80) {
      cp = kReplacement;
      return 1;
    }
    v = (v << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  if (v < minimum || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    cp = kReplacement;
    // The bytes had the right shape, so the whole sequence becomes one replacement: ED A0 80
    // (0xD800) gives a single U+FFFD.
    return n;
  }
  cp = v;
  return n;
}

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    i += DecodeOne(text, i, cp);
    out.push_back(cp);
  }
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+4E2D, for example, becomes E4 B8 AD.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size() * 3);
  for (char32_t c : cps) Append(out, c);
  return out;
}

size_t Utf8::Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    char32_t cp;
    i += DecodeOne(text, i, cp);
  }
  return n;
}

// Cuts the original bytes instead of encoding again, so malformed bytes stay as they were; an n
// past the end returns the whole text.
std::string Utf8::Prefix(std::string_view text, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < text.size(); ++k) {
    char32_t cp;
    i += DecodeOne(text, i, cp);
  }
  return std::string(text.substr(0, i));
}

}  // namespace engine
