#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// What the user typed, made safe to print inside a one-line message: a 16 MB script line or an
// escape sequence must never reach the terminal whole.
class MessageText {
 public:
  // The text in single quotes with control characters (C0, DEL, C1), backslashes and malformed
  // UTF-8 escaped (\n, \t, \r, \\, \xNN, \u0085); cut after maxChars characters, marked with "..."
  // and the full size in bytes.
  static std::string Quote(std::string_view text, size_t maxChars = 80);
  // A whole message with the same escapes, no quotes, cut after maxChars characters with "...".
  static std::string OneLine(std::string_view message, size_t maxChars = 400);
};

}  // namespace engine
