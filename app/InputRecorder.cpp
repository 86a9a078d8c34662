/*
 * Turns a run into scripted input by hanging callbacks on the input module, the console, the
 * engine's load jobs and the script player. Open comes first, then Start, then EndFrame after a
 * frame, and Finish or Discard ends it. The callbacks and the frame-end steps meet in Write, which
 * stamps a line with the engine's unscaled time. The Kinds table decides which callback owns a
 * kind, so that a scripted event is not written twice.
 */
#include "app/InputRecorder.h"

#include <filesystem>

#include "app/StateHash.h"
#include "engine/core/Engine.h"
#include "engine/core/MessageText.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"

namespace app {

const std::vector<InputRecorder::Kind>& InputRecorder::Kinds() {
  static const std::vector<Kind> kKinds = {
      {"key", Heard::Input},      {"mouse", Heard::Input},     {"finger", Heard::Input},
      {"screen", Heard::Input},   {"pad", Heard::Input},       {"cmd", Heard::Console},
      {"ui", Heard::Played},
      {"dt", Heard::Recorder},    {"loaded", Heard::Recorder}, {"state", Heard::Recorder},
      {"end", Heard::Recorder},
  };
  return kKinds;
}

InputRecorder::Heard InputRecorder::HeardOf(const std::string& kind) {
  for (const Kind& k : Kinds())
    if (kind == k.name) return k.heard;
  return Heard::Played;
}

// The callbacks capture this, so they must come off before the recorder goes. The engine has to be
// alive here unless Finish or Discard has already cleared engine_.
InputRecorder::~InputRecorder() { Stop(); }

bool InputRecorder::Open(const std::string& path, std::string& error) {
  const std::string shown = engine::MessageText::Quote(path, 4096);
  std::error_code ec;
  if (path.empty() || std::filesystem::is_directory(path, ec)) {
    error = "citybreak: cannot write the recording " + shown + ": it is a folder";
    return false;
  }
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "citybreak: cannot write the recording " + shown;
    return false;
  }
  // Set once the file is open, so Discard cannot delete a file that Open failed to write.
  path_ = path;
  return true;
}

void InputRecorder::Start(engine::Engine& e, engine::ScriptPlayer* script, const nlohmann::ordered_json& header,
                          int stateEvery) {
  engine_ = &e;
  script_ = script;
  stateEvery_ = stateEvery;
  realClock_ = e.config().fixedFrameTime <= 0.0f;
  out_ << kHeaderPrefix << header.dump() << '\n';
  if (auto* input = e.GetModule<engine::InputModule>())
    input->onQueued = [this](const char* kind, const nlohmann::json& event) {
      // What a command or a played line (a UI press) queues replays with it.
      if (engine_->console().executing()) return;
      // A scripted "key" line passes and is written as queued. A scripted "ui" line stops here
      // because onPlayed writes the line itself; with both, the replay would press twice.
      if (script_ && script_->playing() && HeardOf(script_->playing()->kind) != Heard::Input) return;
      Write(kind, event);
    };
  e.console().onExecuted = [this](const std::string& line, const engine::Console::Result& r) {
    if (r.ok) Write("cmd", {{"cmd", line}});
  };
  // On the real clock a scene's background work ends when it ends: the replay waits for the frame.
  if (realClock_)
    e.onLoadJobFinished = [this](const std::string& scene) {
      Write("loaded", {{"loaded", {{"scene", scene}, {"frame", engine_->time().frameCount}}}});
    };
  if (script_)
    script_->onPlayed = [this](const engine::ScriptPlayer::Event& ev, bool ok) {
      if (ok && HeardOf(ev.kind) == Heard::Played) Write(ev.kind, ev.body);
    };
}

void InputRecorder::Write(const std::string& kind, const nlohmann::json& event) {
  if (!out_.is_open() || !engine_) return;
  // "t" first and the kind's own key next, so a line reads as the README writes them.
  nlohmann::ordered_json line;
  line["t"] = engine_->time().unscaledTime;
  line[kind] = event.at(kind);
  // A "t" that came with the event must not replace the engine's time set above.
  for (auto& [k, v] : event.items())
    if (k != kind && k != "t") line[k] = v;
  out_ << line.dump() << '\n';
  if (HeardOf(kind) != Heard::Recorder) ++events_;
}

void InputRecorder::EndFrame() {
  if (!out_.is_open() || !engine_) return;
  // A real clock's frame times are the run's own: the replay takes them from here.
  if (realClock_) Write("dt", {{"dt", engine_->time().unscaledDeltaTime}});
  // With stateEvery_ at 60, frame 120 gets a state and frame 130 does not. The test for > 0 also
  // guards the modulo against zero.
  if (stateEvery_ > 0 && engine_->time().frameCount % static_cast<uint64_t>(stateEvery_) == 0)
    Write("state", {{"state", StateHash::Of(*engine_)}});
  out_.flush();
}

// Once Open has succeeded, Start must have run too, since engine_ is dereferenced here.
bool InputRecorder::Finish(std::string& error) {
  if (!out_.is_open()) return true;
  lastState_ = StateHash::Of(*engine_);
  Write("end", {{"end", lastState_}});
  Stop();
  engine_ = nullptr;
  // Closing flushes what is still buffered, so the stream is tested after it: an earlier write
  // error and one made here are both caught.
  out_.close();
  if (!out_) {
    error = "citybreak: writing the recording " + engine::MessageText::Quote(path_, 4096) +
            " failed (the disk may be full)";
    return false;
  }
  return true;
}

// Leaves engine_ set; Finish and Discard null it themselves, which turns later calls of Stop and
// Write into no-ops.
void InputRecorder::Stop() {
  if (!engine_) return;
  if (auto* input = engine_->GetModule<engine::InputModule>()) input->onQueued = nullptr;
  engine_->console().onExecuted = nullptr;
  engine_->onLoadJobFinished = nullptr;
  if (script_) script_->onPlayed = nullptr;
}

void InputRecorder::Discard() {
  Stop();
  engine_ = nullptr;
  if (out_.is_open()) out_.close();
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  path_.clear();
}

}  // namespace app
