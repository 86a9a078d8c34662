// Whole headless runs of the game in the city, driven through the script: accepting in the
// dialogue, reaching points, kill and wanted-level missions, and a mission kept across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

class MissionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("citybreak_missions_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    nlohmann::json dump;
    std::string out;
  };
  // One run of `seconds` on the test's data folder with these script lines.
  Run Play(const std::string& name, const std::vector<std::string>& script, double seconds) {
    const std::string in = (dir_ / (name + ".jsonl")).string(), dump = (dir_ / (name + ".json")).string();
    std::ofstream(in) << [&] {
      std::string s;
      for (const std::string& l : script) s += l + "\n";
      return s;
    }();
    testutil::ProcessResult r = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--scene", "Game", "--seconds",
                                                      std::to_string(seconds), "--data-dir", (dir_ / "data").string(),
                                                      "--input", in, "--dump", dump},
                                                     dir_.string());
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.stderrText;
    std::ifstream d(dump);
    Run run{nlohmann::json::parse(d, nullptr, false), r.stdoutText};
    EXPECT_TRUE(run.dump.is_object()) << name << " left no dump";
    return run;
  }
  static std::string At(double t, const std::string& body) { return "{\"t\": " + std::to_string(t) + ", " + body + "}"; }
  static std::string Cmd(double t, const std::string& c) { return At(t, "\"cmd\": \"" + c + "\""); }

  fs::path dir_;
};

TEST_F(MissionRun, TheFirstGiversDialogueAcceptsItsPointsPayAndTheNextMissionIsOffered) {
  // A few steps forward from the start into 老陈's zone; four lines, one press each once a line is
  // typed out; then each point in turn.
  Run r = Play("dialogue",
               {At(0.5, "\"key\": \"w\", \"down\": true"), At(2.2, "\"key\": \"w\", \"down\": false"),
                At(3.5, "\"ui\": \"taskDialogEnter\""), At(5.5, "\"ui\": \"taskDialogEnter\""),
                At(7.5, "\"ui\": \"taskDialogEnter\""), At(9.5, "\"ui\": \"taskDialogEnter\""),
                Cmd(10.0, "mission point"), Cmd(11.5, "mission point"), Cmd(13.0, "mission point")},
               14.5);
  EXPECT_EQ(r.out.find("accepted"), std::string::npos) << "the console accepted it, not the dialogue";
  EXPECT_NE(r.out.find("at giver_plaza/point_2 (触碰移动点3)"), std::string::npos) << r.out;
  const nlohmann::json& m = r.dump["missions"];
  EXPECT_EQ(r.dump["progress"]["Moneys"], 1000 + 300);
  EXPECT_EQ(m["givers"][0]["title"], "赶走小混混");
  EXPECT_EQ(m["givers"][0]["state"], "offered");
  EXPECT_TRUE(m["active"].empty());
  EXPECT_FALSE(m["dialog"]["open"]);
}

TEST_F(MissionRun, APointMissionSurvivesARestartAtTheNextPointAndPaysOnce) {
  Run first = Play("before", {Cmd(0.5, "mission accept 0"), Cmd(1.0, "mission point")}, 3.0);
  ASSERT_EQ(first.dump["missions"]["active"].size(), 1u);
  EXPECT_EQ(first.dump["missions"]["active"][0]["progress"], 1);
  // Started again on the same data folder: running, at the second point.
  Run second = Play("after", {Cmd(1.0, "mission list")}, 1.5);
  const nlohmann::json& a = second.dump["missions"]["active"];
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["title"], "熟悉街道");
  EXPECT_EQ(a[0]["progress"], 1);
  EXPECT_EQ(a[0]["point"]["label"], "触碰移动点2");
  Run third = Play("finish", {Cmd(0.5, "mission point"), Cmd(2.0, "mission point"), Cmd(3.5, "mission list")}, 5.0);
  EXPECT_NE(third.out.find("at giver_plaza/point_1 (触碰移动点2)"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("at giver_plaza/point_2 (触碰移动点3)"), std::string::npos) << third.out;
  EXPECT_EQ(third.dump["progress"]["Moneys"], 1300);
  EXPECT_TRUE(third.dump["missions"]["active"].empty());
  Run fourth = Play("later", {}, 1.0);
  EXPECT_EQ(fourth.dump["progress"]["Moneys"], 1300) << "paid again after another restart";
  EXPECT_EQ(fourth.dump["missions"]["givers"][0]["title"], "熟悉街道") << "completed missions are not saved";
}

TEST_F(MissionRun, AKillMissionAndAWantedLevelMissionComplete) {
  std::vector<std::string> s = {Cmd(0.5, "mission accept 0"), Cmd(1.0, "mission point"), Cmd(2.5, "mission point"),
                                Cmd(4.0, "mission point"), Cmd(5.5, "mission accept 0")};
  double t = 6.0;
  for (int i = 0; i < 3; ++i) {
    s.push_back(Cmd(t, "spawn yellowRole 4"));
    s.push_back(Cmd(t + 0.5, "kill nearest"));
    t += 1.5;
  }
  s.push_back(Cmd(t, "mission list"));
  s.push_back(Cmd(t + 0.5, "mission accept 0"));
  s.push_back(Cmd(t + 1.0, "star 0.2"));
  s.push_back(Cmd(t + 2.0, "mission list"));
  Run r = Play("kills", s, t + 3.0);
  EXPECT_NE(r.out.find("0 老陈: 引开警察 (offered"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 老陈: 去码头找阿海 (offered"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["progress"]["Moneys"], 1000 + 300 + 450 + 500);
  EXPECT_EQ(r.dump["progress"]["star"], 0.0) << "the wanted level is cleared with the mission";
}

TEST_F(MissionRun, TheTimedPhoneMissionIsFoundOnTheMafiaBeforeTheClockRunsOut) {
  // 红姐's chain: three of the mafia, then one of them carries the phone (about one in seven
  // drops it); forty kills leave the clock (four minutes) far from running out.
  std::vector<std::string> s = {Cmd(0.5, "mission accept 2")};
  double t = 1.0;
  auto kill = [&] {
    s.push_back(Cmd(t, "spawn blackRole 4"));
    s.push_back(Cmd(t + 0.3, "kill nearest"));
    t += 0.6;
  };
  for (int i = 0; i < 3; ++i) kill();
  s.push_back(Cmd(t, "mission accept 2"));
  t += 0.5;
  for (int i = 0; i < 40; ++i) kill();
  Run r = Play("phone", s, t + 2.0);
  EXPECT_NE(r.out.find("accepted 找回手机 from 红姐"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["progress"]["Moneys"], 1000 + 600 + 800);
  EXPECT_EQ(r.dump["missions"]["givers"][2]["title"], "绕城送信");
  EXPECT_TRUE(r.dump["missions"]["active"].empty());
}

}  // namespace
