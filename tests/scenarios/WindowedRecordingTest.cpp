#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

std::string Xdotool() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (fs::exists(fs::path(dir) / "xdotool")) return (fs::path(dir) / "xdotool").string();
  return "";
}

std::string HashAfter(const std::string& text, const std::string& prefix) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(prefix + ".*?([0-9a-f]{16})")) ? m[1].str() : std::string();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A person's play in a real window on the virtual display: key presses, a drag and the wheel sent
// through the X server while the game runs, recorded, then replayed headless to the same state.
// With --dt the frames are the same by construction; on the real clock the recording carries every
// frame's time and the replay follows them.
TEST(WindowedRecording, RealKeyPressesReplayHeadlessToTheSameState) {
  const char* display = std::getenv("DISPLAY");
  const std::string xdotool = Xdotool();
  if (!display || !*display) GTEST_SKIP() << "no display (the suite runs under xvfb-run)";
  if (xdotool.empty()) GTEST_SKIP() << "no xdotool (scripts/setup installs it)";
  const fs::path dir = fs::temp_directory_path() / ("citybreak-window-record-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A reply on stdout once the frames run, so the keys come while the game plays rather than
  // all at once in its first frame.
  std::ofstream(dir / "ready.jsonl") << R"({"t": 0.05, "cmd": "money 1234"})" << "\n";
  auto x = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    testutil::RunProcess(args, dir.string());
  };

  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "--dt 1/30" : "the real clock");
    const std::string rec = (dir / (fixed ? "fixed.jsonl" : "clock.jsonl")).string();
    std::vector<std::string> args = {"--scene", "Game", "--seconds", "4", "--input", (dir / "ready.jsonl").string(),
                                     "--record", rec, "--data-dir", (dir / "data").string()};
    if (fixed) args.insert(args.end(), {"--dt", "0.0333333333"});
    scenario::GameProcess game(args, dir / "window.err");
    ASSERT_TRUE(game.started());
    bool ready = false;
    while (!ready && game.SecondsSinceStart() < 120 && game.Pump(200))
      for (const auto& l : game.lines()) ready = ready || l.rfind("money:", 0) == 0;
    ASSERT_TRUE(ready) << game.Stderr();
    // The window is the only one on the display; with no window manager the keys go to the
    // window under the pointer.
    x({"mousemove", "640", "360"});
    x({"keydown", "w"});
    Sleep(700);
    x({"keyup", "w"});
    x({"keydown", "d"});
    Sleep(300);
    x({"key", "space"});
    Sleep(300);
    x({"keyup", "d"});
    x({"mousedown", "1"});
    x({"mousemove_relative", "--", "60", "0"});
    Sleep(150);
    x({"mousemove_relative", "--", "40", "10"});
    Sleep(150);
    x({"mouseup", "1"});
    x({"click", "5"});
    const int code = game.Wait();
    ASSERT_EQ(code, 0) << game.Stderr();
    std::string out;
    for (const auto& l : game.lines()) out += l + "\n";
    const std::string recorded = HashAfter(out, "record: .* state at frame \\d+ ");
    ASSERT_FALSE(recorded.empty()) << out;

    std::ifstream in(rec);
    std::string header, text, line;
    std::getline(in, header);
    int keys = 0, frameTimes = 0, mouse = 0;
    while (std::getline(in, line)) {
      const auto j = nlohmann::json::parse(line);
      keys += j.contains("key") && j["key"] == "w" ? 1 : 0;
      frameTimes += j.contains("dt") ? 1 : 0;
      mouse += j.contains("mouse") && j["mouse"].contains("button") ? 1 : 0;
    }
    EXPECT_EQ(keys, 2) << "w went down and up through the window";
    EXPECT_EQ(mouse, 2);
    EXPECT_EQ(header.find("\"dt\":null") != std::string::npos, !fixed) << header;
    EXPECT_EQ(frameTimes > 0, !fixed);

    auto replay = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--input", rec, "--dump", (dir / "d.json").string(),
                                        "--data-dir", (dir / "other").string()},
                                       dir.string());
    ASSERT_EQ(replay.exitCode, 0) << replay.stderrText;
    EXPECT_EQ(HashAfter(replay.stdoutText, "replay: frame \\d+ matches the recording \\(state "), recorded)
        << replay.stdoutText;
    const auto dump = nlohmann::json::parse(testutil::ReadAll((dir / "d.json").string()));
    EXPECT_NE(dump["player"]["position"], nlohmann::json::array({-36.0, 0.15, 8.0})) << "the player walked";
    std::cout << (fixed ? "[fixed] " : "[clock] ") << out << replay.stdoutText;
  }
  fs::remove_all(dir);
}

}  // namespace
