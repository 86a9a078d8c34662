/*
 * Runs the built program as a separate process and judges it from outside, by its exit code, its
 * output streams and the files it writes. The CommandLine fixture gives each test a temporary
 * folder for scripts, dumps and the program's data, and Run points the program there. A typical
 * test writes a JSON Lines script, runs headless and parses the dump. The expected numbers rest on
 * a default step of 1/30 s: 300 frames make 10 s, and a command at 0.5 s acts at frame 15.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace fs = std::filesystem;

namespace {

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart. The removal below
    // clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("citybreak-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Takes the arguments by value, so that it can put the program in front and the data folder
  // behind. Runs within one test share that folder unless the test removes it in between.
  testutil::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), CITYBREAK_BIN);
    args.push_back("--data-dir");
    args.push_back((dir_ / "data").string());
    return testutil::RunProcess(args, dir_.string());
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // program starts. Folders within `name` must already exist.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  // Drops the measured costs, which can differ between runs with equal input. Text that is not
  // JSON throws and fails the test.
  static nlohmann::json WithoutCosts(const std::string& text) {
    auto j = nlohmann::json::parse(text);
    j.erase("frameCost");
    return j;
  }

  fs::path dir_;
};

int LinesContaining(const std::string& text, const std::string& what) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) ++n;
  return n;
}

// The dump and every file named after it ("FILE.*"): a finished dump or any temporary.
std::vector<std::string> DumpLeftovers(const fs::path& dir, const std::string& stem) {
  std::vector<std::string> found;
  // The added dot keeps similar names apart: for "out.json", "out.json.tmp" counts and "out.jsonl"
  // does not. Folders are passed over, so a folder given as the dump target is not taken for its
  // own leftover.
  for (const auto& e : fs::directory_iterator(dir))
    if (const std::string n = e.path().filename().string(); (n == stem || n.rfind(stem + ".", 0) == 0) && !e.is_directory())
      found.push_back(e.path().string());
  return found;
}

TEST_F(CommandLine, HeadlessRunDumpsItsLastFrame) {
  auto r = Run({"--headless", "--scene", "Empty", "--frames", "300", "--dump", Path("out.json")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  auto j = nlohmann::json::parse(testutil::ReadAll(Path("out.json")));
  EXPECT_EQ(j["frame"], 300);
  EXPECT_EQ(j["scene"], "Empty");
  EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-6);
  EXPECT_TRUE(j["frameCost"]["frame"].contains("mean"));
  EXPECT_TRUE(j["frameCost"]["update"].contains("max"));
  EXPECT_EQ(DumpLeftovers(dir_, "out.json"), std::vector<std::string>{Path("out.json")});
}

TEST_F(CommandLine, SameSeedAndScriptGiveTheSameDump) {
  Write("in.jsonl", "{\"t\": 1.0, \"cmd\": \"timescale 0.5\"}\n{\"t\": 2.5, \"cmd\": \"timescale 2\"}\n");
  auto a = Run({"--headless", "--scene", "Empty", "--seconds", "4", "--seed", "7", "--input", Path("in.jsonl"),
                "--dump", Path("a.json")});
  // The arguments differ only in the dump's name. The data folder is shared, so whatever the first
  // run leaves there must not show in the second dump.
  auto b = Run({"--headless", "--scene", "Empty", "--seconds", "4", "--seed", "7", "--input", Path("in.jsonl"),
                "--dump", Path("b.json")});
  ASSERT_EQ(a.exitCode, 0) << a.stderrText;
  ASSERT_EQ(b.exitCode, 0) << b.stderrText;
  auto ja = WithoutCosts(testutil::ReadAll(Path("a.json")));
  EXPECT_EQ(ja, WithoutCosts(testutil::ReadAll(Path("b.json"))));
  // Two equal dumps could both be wrong, so known values are checked too. The frame count follows
  // the unscaled clock, 4 s * 30 = 120, while the dump's time follows the scaled one and comes to
  // 4.75 s.
  EXPECT_EQ(ja["frame"], 120);
  // 1 s at scale 1, 1.5 s at 0.5, 1.5 s at 2 (the last change lands in the frame at 2.5 s).
  EXPECT_NEAR(ja["time"].get<double>(), 1.0 + 0.75 + 3.0, 0.05);
  EXPECT_EQ(ja["seed"], 7);
}

TEST_F(CommandLine, DumpEveryWritesAJsonLinesSeries) {
  auto r = Run({"--headless", "--scene", "Empty", "--frames", "10", "--dump-every", "4", "--dump", Path("s.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  std::ifstream in(Path("s.jsonl"));
  std::vector<int> frames;
  for (std::string line; std::getline(in, line);) frames.push_back(nlohmann::json::parse(line)["frame"]);
  // Frame 10 is no multiple of 4; it is there because the last frame is dumped as well.
  EXPECT_EQ(frames, (std::vector<int>{4, 8, 10}));
}

// A script's console commands answer on stdout: every line of every reply, under the command's name.
TEST_F(CommandLine, ScriptedCommandsPrintTheirWholeRepliesOnStdout) {
  Write("h.jsonl", "{\"t\": 0.1, \"cmd\": \"help\"}\n{\"t\": 0.2, \"cmd\": \"timescale 0.5\"}\n");
  auto r = Run({"--headless", "--scene", "Empty", "--frames", "10", "--input", Path("h.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  std::vector<std::string> lines;
  std::istringstream out(r.stdoutText);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  size_t help = 0;
  for (const std::string& l : lines) help += l.rfind("help: ", 0) == 0;
  // One line per command, and every command the console knows is among them.
  EXPECT_GE(help, 5u) << r.stdoutText;
  for (const char* cmd : {"timescale", "quit", "money", "star", "teleport", "screenshot"})
    EXPECT_NE(r.stdoutText.find(std::string("help: ") + cmd), std::string::npos) << cmd << "\n" << r.stdoutText;
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("timescale: ", 0) == 0; }),
            lines.end())
      << r.stdoutText;
}

TEST_F(CommandLine, QuitCommandEndsTheRun) {
  Write("q.jsonl", "{\"t\": 0.5, \"cmd\": \"quit\"}\n");
  // Neither --frames nor --seconds is given, so the quit command has to end the run, and the dump
  // must still be written.
  auto r = Run({"--headless", "--scene", "Empty", "--input", Path("q.jsonl"), "--dump", Path("q.json")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(nlohmann::json::parse(testutil::ReadAll(Path("q.json")))["frame"], 15);
}

// Without a `script` no file is written, except for the case named "deep line", whose text is
// built in the loop. The loop compares other names too, so renaming a case can change how it is
// run.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* script;      // written to bad.jsonl when set
  const char* mustSay;     // part of the message on stderr
};

TEST_F(CommandLine, BadInputGetsOneMessageExitCodeTwoAndNoDump) {
  fs::create_directories(dir_ / "afolder");
  const std::string folder = Path("afolder");
  // Scripts with t = 5 run for 1 or 30 frames, a second at most, so their line is never reached
  // and the error has to come from checking the script beforehand. "command fails" differs: its
  // command is due at 1 s, halfway through its 60 frames, and may fail only then.
  const std::vector<BadCase> cases = {
      {"unknown option", {"--headless", "--fly-me-to-the-moon"}, nullptr, "unknown option '--fly-me-to-the-moon'"},
      {"stray argument", {"--headless", "--frames", "1", "now"}, nullptr, "unexpected argument 'now'"},
      {"not a number", {"--headless", "--frames", "many"}, nullptr, "--frames 'many' is not a whole number"},
      {"frames as a fraction", {"--headless", "--frames", "1e3"}, nullptr, "--frames '1e3' is not a whole number"},
      {"seconds nan", {"--headless", "--seconds", "nan"}, nullptr, "--seconds 'nan' is not a finite number"},
      {"seconds inf", {"--headless", "--seconds", "inf"}, nullptr, "--seconds 'inf' is not a finite number"},
      {"dt nan", {"--headless", "--frames", "1", "--dt", "nan"}, nullptr, "--dt 'nan' is not a finite number"},
      {"dt too long", {"--headless", "--frames", "1", "--dt", "2"}, nullptr, "--dt '2' is out of range"},
      {"negative seed", {"--headless", "--frames", "1", "--seed", "-1"}, nullptr, "--seed"},
      {"unknown host", {"--headless", "--frames", "1", "--host", "phone"}, nullptr, "--host 'phone'"},
      {"ES context headless", {"--headless", "--frames", "1", "--gles"}, nullptr, "--gles picks the window's GL context"},
      {"unknown scene", {"--headless", "--scene", "Atlantis", "--frames", "1"}, nullptr, "unknown scene 'Atlantis'"},
      {"unreadable script", {"--headless", "--frames", "1", "--input", "/nonexistent/in.jsonl"}, nullptr,
       "'/nonexistent/in.jsonl'"},
      {"script is a folder", {"--headless", "--frames", "1", "--input", folder}, nullptr, "is a folder"},
      {"malformed line", {"--headless", "--frames", "5"}, "{\"t\": 0.1, \"cmd\": \"help\"}\n{oops\n", "bad.jsonl:2"},
      {"missing time", {"--headless", "--frames", "5"}, "{\"cmd\": \"help\"}\n", "bad.jsonl:1"},
      {"unknown command", {"--headless", "--frames", "5"}, "\n{\"t\": 0, \"cmd\": \"teleport-to-mars\"}\n",
       "teleport-to-mars"},
      {"command fails", {"--headless", "--frames", "60"}, "{\"t\": 1, \"cmd\": \"timescale fast\"}\n", "bad.jsonl:1"},
      {"extra argument, late", {"--headless", "--frames", "1"}, "{\"t\": 5, \"cmd\": \"quit --force\"}\n",
       "bad.jsonl:1: quit takes no arguments (got '--force')"},
      {"argument to navmesh", {"--headless", "--frames", "1"}, "{\"t\": 5, \"cmd\": \"navmesh on\"}\n",
       "navmesh takes no arguments (got 'on')"},
      {"unknown key, late", {"--headless", "--frames", "30"}, "{\"t\": 5, \"key\": \"hyperspace\", \"down\": true}\n",
       "bad.jsonl:1: unknown key 'hyperspace'"},
      {"misspelt field", {"--headless", "--frames", "1"}, "{\"t\": 5, \"key\": \"w\", \"dwon\": true}\n",
       "unknown field 'dwon'"},
      {"finger without phase", {"--headless", "--frames", "5"}, "{\"t\": 0, \"finger\": 0, \"x\": 0.5, \"y\": 0.5}\n",
       "needs \"phase\""},
      {"deep line", {"--headless", "--frames", "1"}, nullptr, "nested deeper than 8 levels"},
      {"escape sequence in a line", {"--headless", "--frames", "1"}, "{\"t\": 0, \"cmd\": \"\x1b]0;pwned\x07\"}\n",
       "\\x1b]0;pwned\\x07"},
      {"dump-every alone", {"--headless", "--dump-every", "3"}, nullptr, "--dump"},
      {"dump is a folder", {"--headless", "--frames", "1", "--dump", folder}, nullptr,
       "cannot write the dump '"},
      {"dump in a missing folder", {"--headless", "--frames", "1", "--dump", Path("nowhere/out.json")}, nullptr,
       "nowhere/out.json'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    const std::string name = c.name;
    if (c.script || name == "deep line") {
      // Far beyond the 8 levels allowed, and with over 200,000 characters also a test that the
      // message, limited to 600 below, does not quote the whole line.
      if (name == "deep line")
        Write("bad.jsonl", "{\"t\": 0, \"cmd\": " + std::string(100000, '[') + std::string(100000, ']') + "}\n");
      else
        Write("bad.jsonl", c.script);
      args.push_back("--input");
      args.push_back(Path("bad.jsonl"));
    }
    // A case without a dump of its own gets one, so that there is a file that must not appear.
    // "dump-every alone" goes without, because the missing --dump is its very error.
    const bool ownDump = std::find(args.begin(), args.end(), "--dump") != args.end();
    if (!ownDump && name != "dump-every alone") {
      args.push_back("--dump");
      args.push_back(Path("bad.json"));
    }
    // The cases share dir_, and a data folder left by one would fail the next one's check that
    // none was created.
    fs::remove_all(dir_ / "data");
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find(c.mustSay), std::string::npos) << r.stderrText;
    // This command is refused while the game is running, when the data folder may already exist.
    if (name != "command fails") {
      EXPECT_FALSE(fs::exists(dir_ / "data")) << "refused before the data folder is touched";
    }
    // One line (beside the game's own log lines), short, and naming nothing the user did not type.
    EXPECT_EQ(LinesContaining(r.stderrText, "citybreak:"), 1) << r.stderrText;
    EXPECT_TRUE(!r.stderrText.empty() && r.stderrText.back() == '\n');
    EXPECT_LT(r.stderrText.size(), 600u) << r.stderrText.substr(0, 600);
    // The message has to name the dump by the path that was given, not by a temporary file's name.
    EXPECT_EQ(r.stderrText.find(".tmp"), std::string::npos) << r.stderrText;
    // The escape byte from the script has to appear as readable text, because a terminal would act
    // on the raw byte.
    EXPECT_EQ(r.stderrText.find('\x1b'), std::string::npos);
    EXPECT_TRUE(DumpLeftovers(dir_, "bad.json").empty());
    // Covers temporaries beside the folder that one case gives as its dump target; the folder
    // itself must still be a folder afterwards.
    EXPECT_TRUE(DumpLeftovers(dir_, "afolder").empty());
    EXPECT_TRUE(fs::is_directory(dir_ / "afolder"));
  }
}

// Damaged, and truncated to nothing: either way kept aside, said once, and the game runs.
TEST_F(CommandLine, DamagedPrefsFileIsReportedOnceAndTheGameRuns) {
  for (const char* bytes : {"this is not a database, it is a shopping list: eggs, milk, bread, more eggs\n", ""}) {
    SCOPED_TRACE(std::string("prefs.db holds ") + std::to_string(std::string(bytes).size()) + " bytes");
    // Starts from an empty folder, so that the file kept aside in the first pass cannot satisfy
    // the search in the second.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    Write("data/prefs.db", bytes);
    auto r = Run({"--headless", "--scene", "Empty", "--frames", "3", "--dump", Path("d.json")});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(LinesContaining(r.stderrText, "prefs.db"), 1) << r.stderrText;
    bool kept = false;
    for (auto& entry : fs::directory_iterator(dir_ / "data"))
      if (entry.path().filename().string().find("damaged") != std::string::npos) kept = true;
    EXPECT_TRUE(kept) << "the damaged file is kept aside";
    // The dump has to agree with what the folder shows: the old file was moved aside, and the
    // problem text mentions the damage.
    auto prefs = nlohmann::json::parse(testutil::ReadAll(Path("d.json")))["prefs"];
    EXPECT_EQ(prefs["outcome"], "movedAside");
    EXPECT_EQ(prefs["persistent"], true);
    EXPECT_NE(prefs["problem"].get<std::string>().find("damaged"), std::string::npos) << prefs;
  }
}

}  // namespace
