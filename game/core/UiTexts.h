#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every text the game shows, one table per language. The Chinese table is the game's own wording
// and its keys: code writes Chinese, and what is shown passes through here on its way to the
// screen. Saved keys (weapon names in the owned list, mission titles) stay Chinese whatever the
// language; only what is shown changes. A text the table lacks shows as itself.
//
// Composed texts ("生命+25", "已接受任务熟悉街道") are rows with numbered holes ("生命+{0}",
// "已接受任务{0}"); what fills a hole is shown through the table in turn, so a mission title
// inside a message comes out in the same language as the message.
class UiTexts {
 public:
  static constexpr const char* kChinese = "中文";
  static constexpr const char* kEnglish = "English";

  static bool IsLanguage(std::string_view language);
  // Unknown names leave the language as it was.
  static void SetLanguage(std::string_view language);
  static const std::string& Language();
  // The current language as the settings page names it (each language by its own name).
  static const std::string& LanguageName();
  // Counts language changes, so shown texts know when to refresh.
  static int Version();

  // The text of `key` (a Chinese text of the table) in the current language.
  static const std::string& Get(const std::string& key);
  // The text in a given language.
  static const std::string& In(std::string_view language, const std::string& key);
  // A text the game composed in Chinese, in the current language: a row of its own, each of its
  // lines, or a row with holes that it fits. Unchanged in Chinese, and when nothing fits.
  static std::string Show(const std::string& text);
  static std::string ShowIn(std::string_view language, const std::string& text);
  // The graphics quality level's name.
  static const std::string& Quality(int level);

  // Rows the content brings (its own names and dialogue): a Chinese text and its English.
  // A row already there keeps its first English.
  static void Add(const std::string& chinese, const std::string& english);
  // The Chinese table: every text of every row, holes and all.
  static std::vector<std::string> ChineseTexts();
  // True when a text holds a Chinese character (a text that would show untranslated).
  static bool HasChinese(std::string_view text);

  // Back to Chinese (tests in one process).
  static void Reset();
};

}  // namespace game
