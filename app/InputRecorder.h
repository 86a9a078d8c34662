#pragma once
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class ScriptPlayer;
}  // namespace engine

namespace app {

// Writes what the game consumed in a run as scripted input (--record FILE): a first comment line
// with how the run was set up, one line per event at the unscaled time of the frame that took it,
// each frame's time and the frame each scene load's background job finished when the clock was
// real, the state's hashes every --dump-every frames and a
// last line with the state at exit. Lines reach the file frame by frame, so a run that dies still
// leaves what led up to it.
class InputRecorder {
 public:
  // Where a kind of line is heard.
  enum class Heard {
    Input,     // the input module, as the window, a script or a UI press queued it
    Console,   // a command that ran, typed or scripted
    Played,    // the script line itself, as it played (what it queued is its own doing)
    Recorder,  // written by the recorder: frame times and states
  };
  struct Kind {
    const char* name;
    Heard heard;
  };
  // Every kind of line a recording holds. A new kind of scripted input joins with one entry; a
  // scripted line of a kind missing here is written as it played.
  static const std::vector<Kind>& Kinds();

  static constexpr const char* kHeaderPrefix = "# citybreak recording ";

  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();

  // False with a message when FILE cannot be written.
  bool Open(const std::string& path, std::string& error);
  // Writes the header and starts listening; `script` may be null. `stateEvery` > 0 writes the
  // state's hashes every that many frames.
  void Start(engine::Engine& e, engine::ScriptPlayer* script, const nlohmann::ordered_json& header, int stateEvery);
  // After every frame.
  void EndFrame();
  // The state at exit; false with a message when the file could not be written whole.
  bool Finish(std::string& error);
  // A run that failed leaves no recording.
  void Discard();

  size_t eventLines() const { return events_; }
  const nlohmann::json& lastState() const { return lastState_; }

 private:
  void Write(const std::string& kind, const nlohmann::json& event);
  void Stop();
  static Heard HeardOf(const std::string& kind);

  engine::Engine* engine_ = nullptr;
  engine::ScriptPlayer* script_ = nullptr;
  std::string path_;
  std::ofstream out_;
  int stateEvery_ = 0;
  bool realClock_ = false;
  size_t events_ = 0;
  nlohmann::json lastState_;
};

}  // namespace app
