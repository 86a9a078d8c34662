#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log: one line per message, "[level] text", to stderr unless a test captures it.
// Safe to call from any thread (the nav bake logs from its worker).
class Log {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Off mutes every level, capture included (the game turns logging off in play).
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Messages below this level are dropped. Debug (everything) by default.
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();

  // While capturing, lines are kept for the test instead of going to stderr.
  static void StartCapture();
  static std::vector<Line> CapturedLines();
  // True when a captured line of at least `level` contains `text`.
  static bool CapturedContains(std::string_view text, LogLevel level = LogLevel::Debug);
  static void StopCapture();

  // Back to the defaults: enabled, every level, not capturing.
  static void Reset();

  static const char* LevelName(LogLevel level);
  static std::string Format(const Line& line);
};

}  // namespace engine
