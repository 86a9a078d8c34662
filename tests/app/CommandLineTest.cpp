#include <gtest/gtest.h>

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
    dir_ = fs::temp_directory_path() / ("citybreak-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  testutil::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), CITYBREAK_BIN);
    args.push_back("--data-dir");
    args.push_back((dir_ / "data").string());
    return testutil::RunProcess(args, dir_.string());
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  static nlohmann::json WithoutCosts(const std::string& text) {
    auto j = nlohmann::json::parse(text);
    j.erase("frameCost");
    return j;
  }

  fs::path dir_;
};

TEST_F(CommandLine, HeadlessRunDumpsItsLastFrame) {
  auto r = Run({"--headless", "--scene", "Empty", "--frames", "300", "--dump", Path("out.json")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  auto j = nlohmann::json::parse(testutil::ReadAll(Path("out.json")));
  EXPECT_EQ(j["frame"], 300);
  EXPECT_EQ(j["scene"], "Empty");
  EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-6);
  EXPECT_TRUE(j["frameCost"]["frame"].contains("mean"));
  EXPECT_TRUE(j["frameCost"]["update"].contains("max"));
  EXPECT_FALSE(fs::exists(Path("out.json.tmp")));
}

TEST_F(CommandLine, SameSeedAndScriptGiveTheSameDump) {
  Write("in.jsonl", "{\"t\": 1.0, \"cmd\": \"timescale 0.5\"}\n{\"t\": 2.5, \"cmd\": \"timescale 2\"}\n");
  auto a = Run({"--headless", "--scene", "Empty", "--seconds", "4", "--seed", "7", "--input", Path("in.jsonl"),
                "--dump", Path("a.json")});
  auto b = Run({"--headless", "--scene", "Empty", "--seconds", "4", "--seed", "7", "--input", Path("in.jsonl"),
                "--dump", Path("b.json")});
  ASSERT_EQ(a.exitCode, 0) << a.stderrText;
  ASSERT_EQ(b.exitCode, 0) << b.stderrText;
  auto ja = WithoutCosts(testutil::ReadAll(Path("a.json")));
  EXPECT_EQ(ja, WithoutCosts(testutil::ReadAll(Path("b.json"))));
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
  EXPECT_EQ(frames, (std::vector<int>{4, 8, 10}));
}

TEST_F(CommandLine, QuitCommandEndsTheRun) {
  Write("q.jsonl", "{\"t\": 0.5, \"cmd\": \"quit\"}\n");
  auto r = Run({"--headless", "--scene", "Empty", "--input", Path("q.jsonl"), "--dump", Path("q.json")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(nlohmann::json::parse(testutil::ReadAll(Path("q.json")))["frame"], 15);
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* script;      // written to bad.jsonl when set
  const char* mustSay;     // part of the message on stderr
};

TEST_F(CommandLine, BadInputGetsOneMessageExitCodeTwoAndNoDump) {
  const std::vector<BadCase> cases = {
      {"unknown option", {"--headless", "--fly-me-to-the-moon"}, nullptr, "fly-me-to-the-moon"},
      {"not a number", {"--headless", "--frames", "many"}, nullptr, "--frames"},
      {"unknown scene", {"--headless", "--scene", "Atlantis", "--frames", "1"}, nullptr, "Atlantis"},
      {"unreadable script", {"--headless", "--frames", "1", "--input", "/nonexistent/in.jsonl"}, nullptr,
       "/nonexistent/in.jsonl"},
      {"malformed line", {"--headless", "--frames", "5"}, "{\"t\": 0.1, \"cmd\": \"help\"}\n{oops\n", "bad.jsonl:2"},
      {"missing time", {"--headless", "--frames", "5"}, "{\"cmd\": \"help\"}\n", "bad.jsonl:1"},
      {"unknown command", {"--headless", "--frames", "5"}, "\n{\"t\": 0, \"cmd\": \"teleport-to-mars\"}\n",
       "teleport-to-mars"},
      {"command fails", {"--headless", "--frames", "60"}, "{\"t\": 1, \"cmd\": \"timescale fast\"}\n", "bad.jsonl:1"},
      {"dump-every alone", {"--headless", "--dump-every", "3"}, nullptr, "--dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    if (c.script) {
      Write("bad.jsonl", c.script);
      args.push_back("--input");
      args.push_back(Path("bad.jsonl"));
    }
    if (std::string(c.name) != "dump-every alone") {
      args.push_back("--dump");
      args.push_back(Path("bad.json"));
    }
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find(c.mustSay), std::string::npos) << r.stderrText;
    EXPECT_FALSE(fs::exists(Path("bad.json")));
    EXPECT_FALSE(fs::exists(Path("bad.json.tmp")));
  }
}

int LinesContaining(const std::string& text, const std::string& what) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) ++n;
  return n;
}

// Damaged, and truncated to nothing: either way kept aside, said once, and the game runs.
TEST_F(CommandLine, DamagedPrefsFileIsReportedOnceAndTheGameRuns) {
  for (const char* bytes : {"this is not a database, it is a shopping list: eggs, milk, bread, more eggs\n", ""}) {
    SCOPED_TRACE(std::string("prefs.db holds ") + std::to_string(std::string(bytes).size()) + " bytes");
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
    auto prefs = nlohmann::json::parse(testutil::ReadAll(Path("d.json")))["prefs"];
    EXPECT_EQ(prefs["outcome"], "movedAside");
    EXPECT_EQ(prefs["persistent"], true);
    EXPECT_NE(prefs["problem"].get<std::string>().find("damaged"), std::string::npos) << prefs;
  }
}

}  // namespace
