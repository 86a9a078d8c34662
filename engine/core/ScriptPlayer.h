#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineModule.h"

namespace engine {

class Engine;

// Plays a scripted input file: JSON lines {"t": seconds, <one event>}. Events are delivered in the
// input phase of the first frame whose unscaled time reaches t, so a paused game still takes input
// and a fixed frame time makes every run the same. Add it before the input module.
class ScriptPlayer : public EngineModule {
 public:
  struct Event {
    double t = 0.0;
    std::string kind;  // "cmd" or a registered event key
    nlohmann::json body;
    int line = 0;
  };

  explicit ScriptPlayer(Engine& engine) : engine_(engine) {}

  // Lines nest no deeper than this (the mouse object is the second level); deeper ones are refused
  // before they are parsed.
  static constexpr int kMaxDepth = 8;
  // A script larger than this is refused (a device that never ends, a wrong file).
  static constexpr size_t kMaxBytes = 64u << 20;

  // Parses and checks every line of the whole file, each event kind every field, each command its
  // argument count; false with a one-line "file:line: ...: 'the line'" message on the first fault.
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, const std::string& sourceName, std::string& error);

  void PollInput() override;

  // A failed event (an unknown command, a rejected event) stops the run with this message.
  // Told each console command the script ran and what it answered (the program prints it).
  std::function<void(const std::string& command, const std::string& reply)> onReply;

  // Told each line after it played, and whether it did.
  std::function<void(const Event& event, bool ok)> onPlayed;
  // The line playing now, or null: what the input hears while it plays is that line's doing.
  const Event* playing() const { return playing_; }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  size_t pending() const { return events_.size() - next_; }
  const std::vector<Event>& events() const { return events_; }

 private:
  Engine& engine_;
  std::string source_;
  std::vector<Event> events_;
  size_t next_ = 0;
  std::string error_;
  const Event* playing_ = nullptr;
};

}  // namespace engine
