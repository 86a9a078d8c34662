#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 helpers for the UI's texts (the game's texts are Chinese).
class Utf8 {
 public:
  // Code points of a UTF-8 text; a malformed sequence becomes U+FFFD and decoding goes on.
  static std::u32string Decode(std::string_view text);
  static void Append(std::string& out, char32_t cp);
  static std::string Encode(std::u32string_view cps);
  // Number of code points (what a typewriter effect counts).
  static size_t Length(std::string_view text);
  // The first n code points of a text.
  static std::string Prefix(std::string_view text, size_t n);
};

}  // namespace engine
