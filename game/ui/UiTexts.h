#pragma once
#include <string>
#include <string_view>

namespace game {

// The texts the menus and the shop show, one table per language. The Chinese table is the game's
// own wording; saved keys (weapon names in the owned list, mission titles) stay Chinese whatever
// the language, only what is shown changes. A key the table lacks shows as itself.
class UiTexts {
 public:
  static constexpr const char* kChinese = "中文";
  static constexpr const char* kEnglish = "English";

  static bool IsLanguage(std::string_view language);
  // Unknown names leave the language as it was.
  static void SetLanguage(std::string_view language);
  static const std::string& Language();
  // The current language as the settings page names it.
  static const std::string& LanguageName();
  // Counts language changes, so shown texts know when to refresh.
  static int Version();

  // The text of `key` (the Chinese text) in the current language.
  static const std::string& Get(const std::string& key);
  // The text in a given language.
  static const std::string& In(std::string_view language, const std::string& key);
  // The graphics quality level's name.
  static const std::string& Quality(int level);

  // Back to Chinese (tests in one process).
  static void Reset();
};

}  // namespace game
