/*
 * Pins down how text is made fit for a message: quoting escapes control characters, backslashes
 * and bytes that are not UTF-8, while the one-line form turns a line break into visible
 * characters. Both shorten long input, but only quoting also reports the full size in bytes.
 */
#include "engine/core/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(MessageText, QuoteEscapesWhatATerminalWouldObey) {
  const struct {
    const char* name;
    // A std::string, so the NUL case can give its length of 4 and keep what follows the NUL.
    std::string text;
    std::string quoted;
  } cases[] = {
      {"plain", "quit --force", "'quit --force'"},
      {"line breaks and tabs", "a\nb\r\tc", "'a\\nb\\r\\tc'"},
      {"escape sequence", "\x1b[2J\x1b]0;owned\x07", "'\\x1b[2J\\x1b]0;owned\\x07'"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "'a\\x00b\\x7f'"},
      {"C1 control (CSI) as UTF-8", "x\xc2\x9b" "31m", "'x\\u009b31m'"},
      {"bytes that are not UTF-8", "\xff\xfe ok \xc3", "'\\xff\\xfe ok \\xc3'"},
      {"overlong slash", "\xc0\xaf", "'\\xc0\\xaf'"},
      {"backslash stays unambiguous", "a\\nb", "'a\\\\nb'"},
      {"Chinese text passes", "格洛克手枪", "'格洛克手枪'"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageText::Quote(c.text), c.quoted) << c.name;
}

TEST(MessageText, QuoteCutsLongTextByCharactersAndSaysHowLong) {
  const std::string huge(16 * 1024 * 1024, '{');
  const std::string q = MessageText::Quote(huge);
  // The limit of 80 is the default, and the size reported is that of the whole input: 16 * 1024 *
  // 1024 = 16777216.
  EXPECT_EQ(q, "'" + std::string(80, '{') + "'... (16777216 bytes)");
  // Characters, not bytes: a cut never splits a character.
  std::string cjk;
  for (int i = 0; i < 100; ++i) cjk += "玩";
  std::string expected = "'";
  for (int i = 0; i < 80; ++i) expected += "玩";
  // 100 characters of three bytes each give 300 bytes, though the cut falls after 80 characters.
  EXPECT_EQ(MessageText::Quote(cjk), expected + "'... (300 bytes)");
  // Exactly at the limit nothing is cut, so no dots or size follow.
  EXPECT_EQ(MessageText::Quote(std::string(80, 'a')), "'" + std::string(80, 'a') + "'");
  EXPECT_EQ(MessageText::Quote("abcdef", 3), "'abc'... (6 bytes)");
}

TEST(MessageText, OneLineKeepsAMessageOnOneLine) {
  EXPECT_EQ(MessageText::OneLine("first\nsecond"), "first\\nsecond");
  EXPECT_EQ(MessageText::OneLine(std::string(1000, 'x'), 10), std::string(10, 'x') + "...");
  EXPECT_EQ(MessageText::OneLine("short"), "short");
}

}  // namespace
}  // namespace engine
