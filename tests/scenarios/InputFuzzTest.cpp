#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptPlayer.h"

namespace fs = std::filesystem;

namespace {

// Lines of every kind the format has, each one valid on its own.
const std::vector<std::string> kLines = {
    R"({"t": 0, "cmd": "help"})",
    R"({"t": 0.1, "cmd": "timescale 0.5"})",
    R"({"t": 0, "cmd": "quality 2"})",
    R"({"t": 0, "cmd": "quit"})",
    R"({"t": 0, "cmd": "navmesh"})",
    R"({"t": 0, "cmd": "money 100"})",
    R"({"t": 0, "cmd": "star 0.4"})",
    R"({"t": 0, "cmd": "teleport 1 2 3 90"})",
    R"({"t": 0, "cmd": "savesoak 2"})",
    R"({"t": 0.2, "key": "w", "down": true})",
    R"({"t": 0.3, "key": "left shift", "down": false})",
    R"({"t": 0, "mouse": {"dx": 30, "dy": -4}})",
    R"({"t": 0, "mouse": {"x": 0.5, "y": 0.25, "button": 0, "down": true}})",
    R"({"t": 0, "mouse": {"wheel": -1}})",
    R"({"t": 0, "finger": 0, "phase": "began", "x": 0.2, "y": 0.3})",
    R"({"t": 0, "finger": 0, "phase": "ended"})",
    R"({"t": 0, "finger": 3, "phase": "moved", "x": 1, "y": 0})",
    R"({"t": 0, "ui": "startButton", "action": "click"})",
    R"({"t": 0, "ui": "Canvas/Jump"})",
    "# a comment",
};

// Pieces that tend to break readers: structure, escapes, numbers past every range, names of fields.
const std::vector<std::string> kTokens = {
    "\"", "{", "}", "[", "]", ",", ":", "\\", "\\u0000", "\\ud800", "nan", "NaN", "1e309", "-1e309", "-0", "1e7",
    "99999999999999999999", "0.0000001", "true", "null", "\"t\"", "\"cmd\"", "\"key\"", "\"phase\"", "\"x\"",
    "\"down\"", "\"mouse\"", "\"finger\"", "\"ui\"", "\"action\"", " --force", " on", "\x1b[2J", "\x07", "\r", "\t",
    "\xff", "\xc3", "\xe2\x80\xae", "\xc2\x9b",
};

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  std::string Line() {
    std::string s = kLines[Below(kLines.size())];
    // Half the lines take one change, so many stay close enough to valid to get past the reader.
    const size_t steps = Below(2) ? 1 : 2 + Below(3);
    for (size_t i = 0; i < steps; ++i) Mutate(s);
    return s;
  }

 private:
  void Mutate(std::string& s) {
    const size_t at = Below(s.size() + 1);
    switch (Below(8)) {
      case 0:  // one byte, any value
        if (!s.empty()) s[std::min(at, s.size() - 1)] = static_cast<char>(Below(256));
        break;
      case 1: s.insert(at, kTokens[Below(kTokens.size())]); break;
      case 2: s.erase(at, Below(12)); break;
      case 3: s.insert(at, s.substr(Below(s.size()), Below(16))); break;
      case 4: {  // the start of one line spliced to the end of another
        const std::string& other = kLines[Below(kLines.size())];
        s = s.substr(0, at) + other.substr(Below(other.size()));
        break;
      }
      case 5: {  // a nesting bomb, sometimes far past the limit
        const size_t depth = Below(2) ? 1 + Below(12) : 1000 + Below(200000);
        s.insert(at, std::string(depth, Below(2) ? '[' : '{'));
        break;
      }
      case 6: s.insert(at, std::string(1 + Below(Below(4) == 0 ? 200000 : 300), 'a')); break;
      default: s.insert(at, std::to_string(static_cast<int64_t>(rng_()) * (Below(2) ? 1 : -1))); break;
    }
  }
  std::mt19937 rng_;
};

bool HasRawControl(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
  return false;
}

// Each mutated line is either refused when read, with one clean line naming it, or played; nothing
// it holds crashes the engine (this runs under the sanitizers) or leaves a message of more than a line.
TEST(InputFuzz, MutatedScriptLinesAreRefusedCleanlyOrPlayed) {
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  app::App::SetUpEngine(e);
  ASSERT_TRUE(e.LoadScene("Empty"));
  Mutator m(20261226);
  int refused = 0, played = 0, stoppedInPlay = 0;
  const int lines = 400;
  for (int i = 0; i < lines; ++i) {
    const std::string line = m.Line();
    SCOPED_TRACE("line " + std::to_string(i) + ": " + line.substr(0, 120));
    engine::ScriptPlayer player(e);
    std::string error;
    if (!player.LoadText(line, "fuzz.jsonl", error)) {
      ++refused;
      EXPECT_EQ(error.rfind("fuzz.jsonl:1: ", 0), 0u) << error.substr(0, 300);
      EXPECT_EQ(error.find('\n'), std::string::npos);
      EXPECT_FALSE(HasRawControl(error)) << error.substr(0, 300);
      EXPECT_LT(error.size(), 800u) << error.substr(0, 300);
      continue;
    }
    ++played;
    for (int f = 0; f < 3 && !player.failed(); ++f) {
      player.PollInput();
      e.Frame();
    }
    if (player.failed()) {
      ++stoppedInPlay;
      EXPECT_EQ(player.error().find('\n'), std::string::npos) << player.error();
      EXPECT_FALSE(HasRawControl(player.error())) << player.error();
    }
  }
  engine::Log::Reset();
  // The corpus mutates into both: a run that refused or played everything tested half of it.
  EXPECT_GT(refused, lines / 4);
  EXPECT_GT(played, lines / 20);
  std::cout << "[ figures  ] " << lines << " lines: " << refused << " refused when read, " << played << " played ("
            << stoppedInPlay << " stopped by the play)\n";
}

// Command lines built from the options with values good and bad (and bytes changed), some with a
// mutated script, run against the real program on the empty scene for a frame: it exits 0 or 2,
// never hangs or crashes, says one line when it refuses, and leaves no dump behind when it fails.
TEST(InputFuzz, MutatedCommandLinesExitZeroOrTwoWithOneLine) {
  std::string tmpl = (fs::temp_directory_path() / "citybreak-fuzz-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  fs::create_directories(dir / "afolder");
  Mutator m(20261227);
  std::mt19937 rng(20261228);
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  const std::vector<std::string> wholes = {"0", "1", "3", "-1", "1e3", "abc", "", "99999999999", "100000001",
                                           "+2", "0x10", " 1", "nan"};
  const std::vector<std::string> reals = {"nan", "inf", "-inf", "1e-9", "0.5", "1e308", "0x10", "", "0.0001", "1",
                                          "+0.25", "2", "1e400", "-0", ".5", "5."};
  const std::vector<std::string> scenes = {"Empty", "Atlantis", "", std::string(300, 'S'), "Em\x1bpty", "\xff"};
  const std::vector<std::string> flags = {"--touch", "--dev", "--uncapped", "--fly", "-x", "stray", "--", "--frames=2",
                                          "--seed=7", "--help", "-h", "--headless=no", std::string(5000, '-')};

  struct Run {
    std::unique_ptr<scenario::GameProcess> game;
    std::vector<std::string> args;
    fs::path dump;
  };
  const int runs = 240;
  int zero = 0, two = 0;
  auto finish = [&](Run& r) {
    while (r.game->SecondsSinceStart() < 60.0 && r.game->Pump(20)) {
    }
    const bool hung = r.game->SecondsSinceStart() >= 60.0;
    if (hung) r.game->Kill();
    const int code = r.game->Wait();
    std::string shown;
    for (const auto& a : r.args) shown += " [" + a.substr(0, 60) + "]";
    SCOPED_TRACE("citybreak" + shown);
    EXPECT_FALSE(hung) << "no end within a minute";
    EXPECT_TRUE(code == 0 || code == 2) << "exit code " << code << ": " << r.game->Stderr().substr(0, 2000);
    const std::string err = r.game->Stderr();
    if (code == 2) {
      ++two;
      int messages = 0;
      for (size_t at = err.find("citybreak:"); at != std::string::npos; at = err.find("citybreak:", at + 1)) ++messages;
      EXPECT_EQ(messages, 1) << err.substr(0, 2000);
      EXPECT_EQ(err.find('\x1b'), std::string::npos) << err.substr(0, 2000);
      EXPECT_FALSE(fs::exists(r.dump)) << "a failed run leaves no dump";
    } else if (code == 0) {
      ++zero;
    }
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(r.dump.filename().string() + ".", 0) == 0)
        ADD_FAILURE() << "left behind: " << e.path();
  };

  std::vector<Run> running;
  for (int i = 0; i < runs; ++i) {
    Run r;
    r.dump = dir / ("out-" + std::to_string(i) + ".json");
    std::vector<std::string>& a = r.args;
    a.push_back("--headless");
    const size_t options = 1 + rng() % 4;
    for (size_t k = 0; k < options; ++k) {
      switch (rng() % 10) {
        case 0: a.insert(a.end(), {"--frames", pick(wholes)}); break;
        case 1: a.insert(a.end(), {"--seconds", pick(reals)}); break;
        case 2: a.insert(a.end(), {"--dt", pick(reals)}); break;
        case 3: a.insert(a.end(), {"--seed", pick(wholes)}); break;
        case 4: a.insert(a.end(), {"--scene", pick(scenes)}); break;
        case 5: a.insert(a.end(), {"--dump-every", pick(wholes)}); break;
        case 6: a.insert(a.end(), {"--host", pick({"none", "dev", "phone", ""})}); break;
        case 7: {
          const fs::path script = dir / ("in-" + std::to_string(i) + ".jsonl");
          std::ofstream out(script, std::ios::binary);
          for (size_t l = 0, n = 1 + rng() % 3; l < n; ++l) out << m.Line() << "\n";
          a.insert(a.end(), {"--input", pick({script.string(), (dir / "afolder").string(), (dir / "none.jsonl").string()})});
          break;
        }
        case 8: a.insert(a.end(), {"--dump", pick({r.dump.string(), (dir / "afolder").string(),
                                                   (dir / "nowhere" / "d.json").string()})}); break;
        default: a.push_back(pick(flags)); break;
      }
    }
    // One argument of the lot, byte-mutated: but never a path, which could then point anywhere.
    const size_t victim = 1 + rng() % (a.size() - 1);
    if (rng() % 3 == 0 && a[victim].find('/') == std::string::npos) {
      std::string s = a[victim];
      if (!s.empty()) s[rng() % s.size()] = static_cast<char>(1 + rng() % 255);
      a[victim] = s;
    }
    // A short run on the empty scene however the numbers came out.
    if (std::find(a.begin(), a.end(), "--scene") == a.end()) a.insert(a.end(), {"--scene", "Empty"});
    for (size_t k = 0; k + 1 < a.size(); ++k) {
      long long v = 0;
      auto [end, ec] = std::from_chars(a[k + 1].data(), a[k + 1].data() + a[k + 1].size(), v);
      if (a[k] == "--frames" && ec == std::errc() && v > 5) a[k + 1] = "5";
      const double seconds = std::strtod(a[k + 1].c_str(), nullptr);
      if (a[k] == "--seconds" && std::isfinite(seconds) && seconds > 0.5) a[k + 1] = "0.5";
    }
    // A run given no length gets one frame; one given a length that is no number must refuse it,
    // or it never ends.
    if (std::find(a.begin(), a.end(), "--frames") == a.end() && std::find(a.begin(), a.end(), "--seconds") == a.end())
      a.insert(a.end(), {"--frames", "1"});
    a.insert(a.end(), {"--data-dir", (dir / "data").string()});
    r.game = std::make_unique<scenario::GameProcess>(a, dir / ("err-" + std::to_string(i % 2) + ".txt"));
    ASSERT_TRUE(r.game->started());
    running.push_back(std::move(r));
    if (running.size() == 2) {
      for (auto& done : running) finish(done);
      running.clear();
    }
  }
  for (auto& done : running) finish(done);
  EXPECT_GT(two, runs / 4);
  EXPECT_GT(zero, runs / 20);
  std::cout << "[ figures  ] " << runs << " command lines: " << zero << " ran, " << two << " refused\n";
  fs::remove_all(dir);
}

}  // namespace
