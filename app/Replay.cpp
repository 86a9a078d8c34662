/*
 * Checks a run against its recording. ReadHeader validates the first line, Collect sorts the
 * script player's events into frame times, load frames and expected states, and the run then draws
 * on those: FrameTime and the load gate steer it, while CheckFrame and CheckEnd compare hashes.
 * RegisterLineKinds has to come before the script is read, because Collect converts values without
 * testing them again. Frames are matched by the engine's frame count, so the checks must run at
 * the same point of a frame as the recorder's EndFrame.
 */
#include "app/Replay.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "app/InputRecorder.h"
#include "app/StateHash.h"
#include "engine/core/Engine.h"
#include "engine/core/MessageText.h"
#include "engine/core/Prefs.h"
#include "engine/core/ScriptPlayer.h"

namespace app {

namespace {

using Json = nlohmann::json;

// Accepts just the form StateHash::Hex prints: 16 digits, zero-padded, in lower case. Upper case
// is refused because hashes are compared as text.
bool IsHash(const Json& v) {
  if (!v.is_string() || v.get_ref<const std::string&>().size() != 16) return false;
  for (char c : v.get_ref<const std::string&>())
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// {"frame": N, "hash": "...", "sections": {"name": "...", ...}}
bool CheckState(const Json& line, const char* kind, std::string& error) {
  const Json& s = line.at(kind);
  // The message is set up front so that each early return carries it; success clears it again.
  error = std::string("\"") + kind + "\" must be {\"frame\": N, \"hash\": 16 hex digits, \"sections\": {name: hash}}";
  // The order matters: contains has to come before the lookup, since reading a missing key of a
  // const JSON object is undefined. The size of 3 rules out extra fields.
  if (!s.is_object() || s.size() != 3 || !s.contains("frame") || !s["frame"].is_number_unsigned() ||
      !s.contains("hash") || !IsHash(s["hash"]) || !s.contains("sections") || !s["sections"].is_object())
    return false;
  for (auto& [name, h] : s["sections"].items())
    if (!IsHash(h)) return false;
  error.clear();
  return true;
}

// Played lines of the recorder's kinds succeed without doing anything; Collect has already taken
// their values.
bool Nothing(const Json&, std::string&) { return true; }

}  // namespace

Json Replay::SavedPrefs() {
  // The store tells a key's type only by what it answers: a key of one type gives back the default
  // asked for when read as any other.
  const engine::PrefsStore& store = engine::Prefs::Store();
  Json out = Json::object();
  for (const std::string& key : store.Keys()) {
    // Two different defaults expose the type. An int key holding 5 answers 5 both times; a string
    // key answers 1 and then 2, fails the float test the same way and is saved as a string.
    if (store.GetInt(key, 1) == store.GetInt(key, 2)) out[key] = {{"int", store.GetInt(key)}};
    else if (store.GetFloat(key, 1.0f) == store.GetFloat(key, 2.0f)) out[key] = {{"float", store.GetFloat(key)}};
    else out[key] = {{"string", store.GetString(key)}};
  }
  return out;
}

// Replaces the whole store, so keys missing from the recording do not survive into the replay.
// Expects values that ReadHeader has checked: an entry with none of the three types is skipped
// silently.
void Replay::RestorePrefs(const Json& prefs) {
  engine::Prefs::DeleteAll();
  for (auto& [key, v] : prefs.items()) {
    if (v.contains("int")) engine::Prefs::SetInt(key, v["int"].get<int>());
    else if (v.contains("float")) engine::Prefs::SetFloat(key, v["float"].get<float>());
    else if (v.contains("string")) engine::Prefs::SetString(key, v["string"].get<std::string>());
  }
}

void Replay::RegisterLineKinds(engine::Engine& e) {
  e.RegisterScriptEvent("dt", {{},
                               [](const Json& line, std::string& error) {
                                 const Json& d = line.at("dt");
                                 if (d.is_number() && d.get<double>() >= 0.0 && d.get<double>() <= 10.0) return true;
                                 error = "\"dt\" must be a frame time in seconds from 0 to 10";
                                 return false;
                               },
                               Nothing});
  // The scene name is checked here but not used by the replay: FollowLoads matches jobs by their
  // order and frame alone.
  e.RegisterScriptEvent("loaded", {{},
                                   [](const Json& line, std::string& error) {
                                     const Json& l = line.at("loaded");
                                     if (l.is_object() && l.size() == 2 && l.contains("scene") && l["scene"].is_string() &&
                                         l.contains("frame") && l["frame"].is_number_unsigned())
                                       return true;
                                     error = "\"loaded\" must be {\"scene\": name, \"frame\": N}";
                                     return false;
                                   },
                                   Nothing});
  e.RegisterScriptEvent(
      "state", {{}, [](const Json& line, std::string& error) { return CheckState(line, "state", error); }, Nothing});
  e.RegisterScriptEvent(
      "end", {{}, [](const Json& line, std::string& error) { return CheckState(line, "end", error); }, Nothing});
}

// Has three outcomes. A file that does not open or lacks the prefix gives true with isRecording()
// false; a good header gives true with it set; a damaged one gives false, with header_ left null
// because it is filled in last.
bool Replay::ReadHeader(const std::string& path, std::string& error) {
  recording_ = false;
  header_ = Json();
  source_ = engine::MessageText::OneLine(path, 4096);
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return true;
  // The file is opened as binary, so a line ending of CR LF leaves the CR behind.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string prefix = InputRecorder::kHeaderPrefix;
  if (line.rfind(prefix, 0) != 0) return true;
  recording_ = true;
  auto fail = [&](const std::string& what) {
    error = source_ + ":1: " + what + ": " + engine::MessageText::Quote(line);
    return false;
  };
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // turns into a message.
  Json h = Json::parse(line.substr(prefix.size()), nullptr, false);
  if (h.is_discarded() || !h.is_object()) return fail("damaged recording header (not a JSON object)");
  // Tests presence before type, because h[name] on a missing key would insert a null.
  auto has = [&](const char* name, bool (Json::*test)() const noexcept) {
    return h.contains(name) && (h[name].*test)();
  };
  if (!has("version", &Json::is_string)) return fail("the recording header has no \"version\"");
  // A negative seed parses as a signed number and fails the first test; 4294967296 passes it and
  // fails the second.
  if (!has("seed", &Json::is_number_unsigned) || h["seed"].get<uint64_t>() > 0xffffffffull)
    return fail("the recording header needs \"seed\" (0 to 4294967295)");
  if (!has("scene", &Json::is_string)) return fail("the recording header has no \"scene\"");
  // A missing "dt" is an error, while null is a valid answer: it marks a real-clock run, which
  // FollowLoads looks for.
  if (!h.contains("dt") ||
      !(h["dt"].is_null() || (h["dt"].is_number() && h["dt"].get<double>() >= 0.0001 && h["dt"].get<double>() <= 1.0)))
    return fail("the recording header needs \"dt\": the frame time (0.0001 to 1) or null for the real clock");
  if (!has("touch", &Json::is_boolean)) return fail("the recording header needs \"touch\": true or false");
  const Json* screen = h.contains("screen") ? &h["screen"] : nullptr;
  auto side = [](const Json& v) { return v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= 16384; };
  if (!screen || !screen->is_array() || screen->size() != 2 || !side((*screen)[0]) || !side((*screen)[1]))
    return fail("the recording header needs \"screen\": [width, height]");
  if (!h.contains("prefs") || !h["prefs"].is_object())
    return fail("the recording header needs \"prefs\": the saved progress it started from");
  for (auto& [key, v] : h["prefs"].items()) {
    // One type per key, and an int must fit 32 bits, because RestorePrefs reads it with
    // get<int>(): 3000000000 is refused here instead of being cut down there.
    const bool typed = v.is_object() && v.size() == 1 &&
                       ((v.contains("int") && v["int"].is_number_integer() && v["int"].get<int64_t>() >= INT32_MIN &&
                         v["int"].get<int64_t>() <= INT32_MAX) ||
                        (v.contains("float") && v["float"].is_number()) ||
                        (v.contains("string") && v["string"].is_string()));
    if (!typed) return fail("damaged saved progress in the recording header (key " + engine::MessageText::Quote(key) + ")");
  }
  if (!has("host", &Json::is_string) || (h["host"] != "none" && h["host"] != "dev"))
    return fail("the recording header needs \"host\": none or dev");
  header_ = std::move(h);
  return true;
}

// Clears what an earlier script left in these fields, then makes one pass in the player's order.
// Should two states name the same frame, the later one wins.
void Replay::Collect(const engine::ScriptPlayer& script) {
  frameTimes_.clear();
  loadFrames_.clear();
  loadsFinished_ = 0;
  states_.clear();
  end_.reset();
  lastTime_ = 0.0;
  for (const auto& ev : script.events()) {
    // Counts lines of any kind, since RecordedFrames may have to estimate the length from the last
    // one.
    lastTime_ = std::max(lastTime_, ev.t);
    if (ev.kind == "dt") frameTimes_.push_back(ev.body["dt"].get<float>());
    else if (ev.kind == "loaded") loadFrames_.push_back(ev.body["loaded"]["frame"].get<uint64_t>());
    else if (ev.kind == "state") states_[ev.body["state"]["frame"].get<uint64_t>()] = ev.body["state"];
    else if (ev.kind == "end") end_ = ev.body["end"];
  }
}

// The gate captures this and the engine, so both must outlive its use. On a fixed frame time no
// gate is set.
void Replay::FollowLoads(engine::Engine& e) {
  if (!recording_ || !header_["dt"].is_null()) return;
  e.loadJobGate = [this, &e](bool) {
    // Past the recorded ones (a replay that went elsewhere) a job ends at once.
    if (loadsFinished_ >= loadFrames_.size()) return true;
    // With recorded frames 40 and 95, the first job is held until frame 40 and the second until
    // 95. A job that asks late, say at frame 50 for 40, passes at once. A true answer uses up one
    // entry, so jobs are matched in the order they finish.
    if (e.time().frameCount < loadFrames_[loadsFinished_]) return false;
    ++loadsFinished_;
    return true;
  };
}

// Gives nothing for a run on a fixed frame time, which has no "dt" lines, and nothing past the
// last recorded frame.
std::optional<float> Replay::FrameTime(long long index) const {
  if (index < 0 || static_cast<size_t>(index) >= frameTimes_.size()) return std::nullopt;
  return frameTimes_[static_cast<size_t>(index)];
}

// Takes the best source at hand: the end line's frame, then the number of recorded frame times,
// then an estimate from the last line's time.
long long Replay::RecordedFrames(float frameTime, bool& ended) const {
  ended = end_.has_value();
  if (end_) return static_cast<long long>((*end_)["frame"].get<uint64_t>());
  if (!frameTimes_.empty()) return static_cast<long long>(frameTimes_.size());
  if (frameTime <= 0.0f) return 0;
  // Rounds instead of truncating, so that a quotient just under a whole number does not lose a
  // frame: a last line at 1.5 s with frames of 0.02 s gives 75.
  return static_cast<long long>(std::llround(lastTime_ / frameTime));
}

void Replay::CheckFrame(engine::Engine& e) {
  auto it = states_.find(e.time().frameCount);
  if (it == states_.end()) return;
  // Counted before the comparison, so the total includes frames that differ.
  ++checked_;
  const Json now = StateHash::Of(e);
  // Only the first difference is kept, since a run that has diverged tends to go on differing and
  // the first frame is the one to look into.
  if (firstDiffering_ || now["hash"] == it->second["hash"]) return;
  firstDiffering_ = e.time().frameCount;
  firstSections_ = StateHash::Differences(it->second, now);
}

// The order of the tests sets what is reported: a difference found during the run comes first,
// then a recording without an end, then a stop at another frame, and last the end states. The two
// middle cases return an empty string and explain themselves in the summary.
std::string Replay::CheckEnd(engine::Engine& e, std::string& summary) {
  auto list = [](const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? std::string("no section") : out;
  };
  const uint64_t frame = e.time().frameCount;
  if (firstDiffering_)
    return "citybreak: the replay differs from the recording first at frame " + std::to_string(*firstDiffering_) +
           " (in " + list(firstSections_) + "), of " + std::to_string(checked_) + " frames checked";
  if (!end_) {
    summary = std::to_string(checked_) + " frames checked; the recording has no end line (its run stopped before it exited)";
    return "";
  }
  const uint64_t endFrame = (*end_)["frame"].get<uint64_t>();
  // States of different frames cannot be compared. A replay stopped at frame 300 of 500 therefore
  // counts as no failure.
  if (frame != endFrame) {
    summary = std::to_string(checked_) + " frames checked; stopped at frame " + std::to_string(frame) +
              " before the recording's end at frame " + std::to_string(endFrame) + ", so its end was not compared";
    return "";
  }
  const Json now = StateHash::Of(e);
  if (now["hash"] != (*end_)["hash"]) {
    // Without state lines the difference could have begun anywhere, so the message tells how to
    // narrow it down; with them, the checked frames are known to match.
    std::string where = states_.empty() ? "; record with --dump-every N to find the first frame that differs"
                                        : " (the " + std::to_string(checked_) + " frames checked before it match)";
    return "citybreak: the replay ends in another state than the recording at frame " + std::to_string(frame) +
           " (in " + list(StateHash::Differences(*end_, now)) + ")" + where;
  }
  summary = "frame " + std::to_string(frame) + " matches the recording (state " + now["hash"].get<std::string>() +
            ", " + std::to_string(checked_) + " frames checked before it)";
  return "";
}

}  // namespace app
