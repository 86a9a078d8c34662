/*
 * Filters messages by an on/off switch and a minimum level, then either keeps them in memory or
 * prints them to stderr. All state sits in one function-local static. The two filters are atomics
 * that Write reads before it locks, while the capture flag and the captured lines are touched only
 * under the mutex.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::atomic<bool> enabled{true};
  std::atomic<int> minLevel{static_cast<int>(LogLevel::Debug)};
  bool capturing = false;
  std::vector<Log::Line> captured;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  return "?";
}

std::string Log::Format(const Line& line) {
  std::string s = "[";
  s += LevelName(line.level);
  s += "] ";
  s += line.message;
  return s;
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& st = State();
  if (!st.enabled.load(std::memory_order_relaxed)) return;
  // Relies on the enumerators rising with severity: with a minimum of Warning (2), Info (1) is
  // dropped and Error (3) passes.
  if (static_cast<int>(level) < st.minLevel.load(std::memory_order_relaxed)) return;
  Line line{level, std::string(message)};
  std::lock_guard<std::mutex> lock(st.mutex);
  if (st.capturing) {
    st.captured.push_back(std::move(line));
    return;
  }
  // One write per line under the lock, so lines from two threads never interleave.
  const std::string text = Format(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void Log::SetEnabled(bool enabled) { State().enabled.store(enabled); }
bool Log::IsEnabled() { return State().enabled.load(); }

void Log::SetMinLevel(LogLevel level) { State().minLevel.store(static_cast<int>(level)); }
LogLevel Log::MinLevel() { return static_cast<LogLevel>(State().minLevel.load()); }

void Log::StartCapture() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.capturing = true;
  // A second start without a stop drops the lines gathered so far.
  st.captured.clear();
}

std::vector<Log::Line> Log::CapturedLines() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  // The copy is made under the lock, so the caller can walk it while other threads keep logging.
  return st.captured;
}

bool Log::CapturedContains(std::string_view text, LogLevel level) {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  for (const Line& line : st.captured)
    if (line.level >= level && line.message.find(text) != std::string::npos) return true;
  return false;
}

void Log::StopCapture() {
  LogState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  st.capturing = false;
  st.captured.clear();
}

void Log::Reset() {
  SetEnabled(true);
  SetMinLevel(LogLevel::Debug);
  // StopCapture locks the mutex itself, and std::mutex is not recursive, so Reset must not hold it
  // here.
  StopCapture();
}

}  // namespace engine
