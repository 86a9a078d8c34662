#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class ScriptPlayer;
}  // namespace engine

namespace app {

// The replay side of a recording given to --input: its header (how the run was set up), the frame
// times of a run on the real clock, and the states to check the replay against, every checked
// frame and at exit. A plain input script has no header and none of this.
class Replay {
 public:
  // The recorder's own lines ("dt", "state", "end"): checked when the script is read, and nothing
  // to do when they play (the program takes them before the run).
  static void RegisterLineKinds(engine::Engine& e);

  // The saved progress and settings as the run starts, {"key": {"int" | "float" | "string": value}}:
  // a recording carries them, and its replay starts from them in a save file of its own.
  static nlohmann::json SavedPrefs();
  static void RestorePrefs(const nlohmann::json& prefs);

  // Reads the first line of FILE. A file that does not open is left to the script player to
  // report; false with a "FILE:1: ..." message when the header is damaged.
  bool ReadHeader(const std::string& path, std::string& error);
  bool isRecording() const { return recording_; }
  const nlohmann::json& header() const { return header_; }

  // After the script player read the file.
  void Collect(const engine::ScriptPlayer& script);
  // The recorded time of frame `index` (0 for the first frame), if the run was on the real clock.
  std::optional<float> FrameTime(long long index) const;
  // How many frames the recording ran; without an end line (the run died), the frame of its last
  // line, and `ended` is false.
  long long RecordedFrames(float frameTime, bool& ended) const;
  size_t frameTimes() const { return frameTimes_.size(); }
  // On the real clock: finishes the scene loads' background jobs on the frames they finished in
  // the recorded run.
  void FollowLoads(engine::Engine& e);

  // After every frame: compares the state when the recording holds one for this frame.
  void CheckFrame(engine::Engine& e);
  size_t checkedFrames() const { return checked_; }
  std::optional<uint64_t> firstDiffering() const { return firstDiffering_; }
  // At exit: empty when the replay matches (or nothing could be compared), else the message.
  // `summary` says what was compared.
  std::string CheckEnd(engine::Engine& e, std::string& summary);

 private:
  bool recording_ = false;
  std::string source_;
  nlohmann::json header_;
  std::vector<float> frameTimes_;
  std::vector<uint64_t> loadFrames_;
  size_t loadsFinished_ = 0;
  std::map<uint64_t, nlohmann::json> states_;
  std::optional<nlohmann::json> end_;
  double lastTime_ = 0.0;
  size_t checked_ = 0;
  std::optional<uint64_t> firstDiffering_;
  std::vector<std::string> firstSections_;
};

}  // namespace app
