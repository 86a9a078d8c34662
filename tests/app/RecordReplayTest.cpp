#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunProcess.h"
#include "app/StateHash.h"

namespace fs = std::filesystem;

namespace {

// Keys, the pointer, a wheel, a finger and commands in the city: a run that changes the player's
// place, the camera and the saved money.
constexpr const char* kPlay = R"({"t": 0.2, "key": "w", "down": true}
{"t": 0.6, "mouse": {"button": 0, "down": true}}
{"t": 0.7, "mouse": {"dx": 40, "dy": -5}}
{"t": 0.8, "mouse": {"x": 0.6, "y": 0.5}}
{"t": 0.9, "mouse": {"button": 0, "down": false}}
{"t": 1.0, "mouse": {"wheel": 2}}
{"t": 1.2, "key": "space", "down": true}
{"t": 1.25, "key": "space", "down": false}
{"t": 1.5, "cmd": "money 100"}
{"t": 1.8, "key": "w", "down": false}
{"t": 2.0, "finger": 1, "phase": "began", "x": 0.1, "y": 0.1}
{"t": 2.2, "finger": 1, "phase": "moved", "x": 0.15, "y": 0.2}
{"t": 2.4, "finger": 1, "phase": "ended"}
)";

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak-replay-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write("play.jsonl", kPlay);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A run on its own data folder ("data" unless told).
  testutil::ProcessResult Run(std::vector<std::string> args, const std::string& data = "data") {
    args.insert(args.begin(), CITYBREAK_BIN);
    args.push_back("--data-dir");
    args.push_back(Path(data));
    return testutil::RunProcess(args, dir_.string());
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  std::vector<std::string> ReadLines(const std::string& name) const {
    std::vector<std::string> out;
    std::ifstream in(dir_ / name);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  void WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
    std::ofstream out(dir_ / name);
    for (const auto& l : lines) out << l << "\n";
  }
  // The recorded play: 90 frames in the city, state hashes every 10 frames when asked.
  void Record(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene", "Game", "--frames", "90", "--input", Path("play.jsonl"),
                                     "--record", Path("rec.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  }
  static std::string Hash(const std::string& stdoutText, const std::string& prefix) {
    std::smatch m;
    const std::regex re(prefix + ".*?([0-9a-f]{16})");
    return std::regex_search(stdoutText, m, re) ? m[1].str() : std::string();
  }

  fs::path dir_;
};

// The run is recorded as it played and replays to the same state, from the saved progress it
// started with (money kept by an earlier run), without touching the replaying player's own save.
TEST_F(RecordReplay, ScriptedRunReplaysToTheSameState) {
  Write("earlier.jsonl", R"({"t": 0.1, "cmd": "money 777"})");
  ASSERT_EQ(Run({"--headless", "--scene", "Game", "--frames", "5", "--input", Path("earlier.jsonl")}).exitCode, 0);
  std::string play = kPlay;
  const size_t money = play.find("{\"t\": 1.5");
  play.erase(money, play.find('\n', money) + 1 - money);
  Write("play.jsonl", play);
  Record({"--dump", Path("recorded.json")});
  const auto lines = ReadLines("rec.jsonl");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("\"prefs\":{\"userData\""), std::string::npos) << lines.front();

  auto replay = Run({"--headless", "--input", Path("rec.jsonl"), "--dump", Path("replayed.json")}, "other");
  ASSERT_EQ(replay.exitCode, 0) << replay.stderrText;
  const auto recorded = nlohmann::json::parse(testutil::ReadAll(Path("recorded.json")));
  const auto replayed = nlohmann::json::parse(testutil::ReadAll(Path("replayed.json")));
  EXPECT_EQ(replayed["frame"], 90);
  EXPECT_EQ(replayed["progress"]["Moneys"], 777);
  EXPECT_NE(replayed["player"]["position"], nlohmann::json::array({-36.0, 0.15, 8.0})) << "the player walked";
  EXPECT_EQ(app::StateHash::OfSnapshot(replayed)["hash"], app::StateHash::OfSnapshot(recorded)["hash"]);
  const std::string hash = app::StateHash::OfSnapshot(recorded)["hash"];
  EXPECT_EQ(Hash(testutil::ReadAll(Path("stdout.txt")), "replay: frame 90 matches"), hash);
  EXPECT_FALSE(fs::exists(dir_ / "other" / "prefs.db")) << "the replay keeps its save to itself";
}

// A replay recorded again holds the same lines: what it consumed is what the first run consumed.
TEST_F(RecordReplay, RecordingAReplayGivesTheSameLines) {
  Record({"--dump-every", "30"});
  auto again = Run({"--headless", "--input", Path("rec.jsonl"), "--record", Path("again.jsonl"), "--dump-every", "30"},
                   "other");
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  auto first = ReadLines("rec.jsonl"), second = ReadLines("again.jsonl");
  ASSERT_GT(first.size(), 15u);
  EXPECT_EQ(first.size(), second.size());
  // The same header (set-up, saved progress), events, states and end.
  EXPECT_EQ(first, second);
}

// A damaged line stops the replay before it starts, naming the file's line; no dump is left.
TEST_F(RecordReplay, DamagedLineStopsTheReplayWithItsLineNumber) {
  Record({"--dump-every", "30"});
  const auto good = ReadLines("rec.jsonl");
  auto lineOf = [&](const std::string& what) {
    for (size_t i = 0; i < good.size(); ++i)
      if (good[i].find(what) != std::string::npos) return i;
    return good.size();
  };
  struct Case {
    const char* name;
    size_t line;  // 0-based
    std::string text;
    const char* says;
  };
  const size_t state = lineOf("\"state\""), key = lineOf("\"key\""), end = good.size() - 1;
  ASSERT_LT(state, good.size());
  const std::vector<Case> cases = {
      {"cut in half", key, good[key].substr(0, good[key].size() / 2), "not valid JSON"},
      {"an unknown key", key, std::regex_replace(good[key], std::regex("\"w\""), "\"hyperspace\""), "unknown key"},
      {"a state's hash", state, std::regex_replace(good[state], std::regex("\"hash\":\"[0-9a-f]+\""), "\"hash\":\"zz\""),
       "\"state\" must be"},
      {"an end without its frame", end, std::regex_replace(good[end], std::regex("\"frame\":90,"), ""), "\"end\" must be"},
      {"a header cut short", 0, good[0].substr(0, good[0].size() - 5), "damaged recording header"},
      {"a header without its saved progress", 0,
       std::regex_replace(good[0], std::regex("\"prefs\":\\{[^}]*\\}"), "\"saved\":0"), "\"prefs\""},
      {"a line of noise", key, "\x01\x02 garbage", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = good;
    lines[c.line] = c.text;
    WriteLines("damaged.jsonl", lines);
    auto r = Run({"--headless", "--input", Path("damaged.jsonl"), "--dump", Path("d.json")}, "other");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("damaged.jsonl:" + std::to_string(c.line + 1) + ": "), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
    EXPECT_FALSE(fs::exists(dir_ / "d.json"));
  }
}

// A recording of a run that died has no end line: it replays up to its last line and says so.
TEST_F(RecordReplay, RecordingWithoutItsEndReplaysToItsLastLine) {
  Record();
  auto lines = ReadLines("rec.jsonl");
  lines.pop_back();
  WriteLines("cut.jsonl", lines);
  auto r = Run({"--headless", "--input", Path("cut.jsonl"), "--dump", Path("d.json")}, "other");
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("no end line"), std::string::npos) << r.stderrText;
  const auto d = nlohmann::json::parse(testutil::ReadAll(Path("d.json")));
  EXPECT_EQ(d["frame"], 72) << "the last line, the finger's end at 2.4 s";
}

TEST_F(RecordReplay, AnotherVersionIsRefusedUnlessForced) {
  Record();
  auto lines = ReadLines("rec.jsonl");
  lines[0] = std::regex_replace(lines[0], std::regex("\"version\":\"[^\"]*\""), "\"version\":\"0.0.1\"");
  WriteLines("old.jsonl", lines);
  auto refused = Run({"--headless", "--input", Path("old.jsonl"), "--dump", Path("d.json")}, "other");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.stderrText.find("recorded by citybreak '0.0.1'"), std::string::npos) << refused.stderrText;
  EXPECT_NE(refused.stderrText.find("give --force-version to replay it anyway"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "d.json"));
  EXPECT_FALSE(fs::exists(dir_ / "other")) << "a refused run touches no data folder";

  auto forced = Run({"--headless", "--input", Path("old.jsonl"), "--force-version"}, "other");
  EXPECT_EQ(forced.exitCode, 0) << forced.stderrText;
  EXPECT_NE(forced.stderrText.find("replaying a recording of citybreak '0.0.1'"), std::string::npos);
  EXPECT_NE(forced.stdoutText.find("replay: frame 90 matches"), std::string::npos) << forced.stdoutText;
}

// A replay that plays differently (here a command's amount changed in the file) is reported with
// exit code 3: with states every 10 frames, the first frame that differs and where; without them,
// the state at exit. The dump is still written, to compare.
TEST_F(RecordReplay, MismatchNamesTheFirstFrameThatDiffers) {
  for (bool everyTen : {true, false}) {
    SCOPED_TRACE(everyTen ? "states every 10 frames" : "only the end");
    Record(everyTen ? std::vector<std::string>{"--dump-every", "10"} : std::vector<std::string>{});
    auto lines = ReadLines("rec.jsonl");
    for (auto& l : lines) l = std::regex_replace(l, std::regex("money 100"), "money 900");
    WriteLines("changed.jsonl", lines);
    auto r = Run({"--headless", "--input", Path("changed.jsonl"), "--dump", Path("d.json"), "--dump-every", "10"},
                 "other");
    EXPECT_EQ(r.exitCode, 3) << r.stderrText;
    if (everyTen) {
      // The command runs at 1.5 s, in frame 45; the states of frames 10 to 40 match.
      EXPECT_NE(r.stderrText.find("differs from the recording first at frame 50 (in progress)"), std::string::npos)
          << r.stderrText;
    } else {
      // By the end the HUD's status tick has shown the money too.
      EXPECT_NE(r.stderrText.find("ends in another state than the recording at frame 90 (in progress, ui)"),
                std::string::npos)
          << r.stderrText;
      EXPECT_NE(r.stderrText.find("record with --dump-every N"), std::string::npos);
    }
    // The dump's last record says what was replayed and checked.
    const auto series = ReadLines("d.json");
    ASSERT_FALSE(series.empty());
    const auto last = nlohmann::json::parse(series.back())["record"];
    EXPECT_EQ(last["replaying"], Path("changed.jsonl"));
    EXPECT_EQ(last["checkedFrames"], everyTen ? 9 : 0);
    EXPECT_EQ(last["firstDiffering"], everyTen ? nlohmann::json(50) : nlohmann::json());
  }
}

TEST_F(RecordReplay, BadRecordArgumentsLoseNothing) {
  Record();
  const std::string before = testutil::ReadAll(Path("rec.jsonl"));
  auto same = Run({"--headless", "--input", Path("rec.jsonl"), "--record", Path("rec.jsonl")}, "other");
  EXPECT_EQ(same.exitCode, 2);
  EXPECT_NE(same.stderrText.find("would overwrite the --input it replays"), std::string::npos) << same.stderrText;
  EXPECT_EQ(testutil::ReadAll(Path("rec.jsonl")), before);

  fs::create_directories(dir_ / "folder");
  auto folder = Run({"--headless", "--scene", "Game", "--frames", "2", "--record", Path("folder")}, "other");
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.stderrText.find("cannot write the recording"), std::string::npos) << folder.stderrText;

  // A script that fails during the run leaves no recording behind.
  Write("bad.jsonl", R"({"t": 0.1, "finger": 3, "phase": "moved", "x": 0.5, "y": 0.5})");
  auto failed = Run({"--headless", "--scene", "Game", "--frames", "10", "--input", Path("bad.jsonl"), "--record",
                     Path("failed.jsonl")},
                    "other");
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir_ / "failed.jsonl"));
}

}  // namespace
