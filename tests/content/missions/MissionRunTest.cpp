// Whole headless runs of the game in the city, driven through the script: accepting in the
// dialogue, reaching points, kill and wanted-level missions, and a mission kept across a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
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

TEST_F(MissionRun, ATaxiDrivenIntoTheDocksLotIsTakenAwayAndPays) {
  // 阿海's first mission wants a taxi at the lot north of the docks (centre 362.5, 200, a 10 m
  // square): the player starts 16 m south of it in the kerb lane facing north (past the car
  // parked at z 170, which "enter" would take otherwise), gets a taxi from the pool 5 m ahead,
  // gets in and drives into the lot.
  Run r = Play("taxi",
               {Cmd(0.5, "mission accept 1"), Cmd(1.0, "teleport 362.5 0.2 184 0"), Cmd(1.5, "car Taxi 5"),
                Cmd(2.0, "enter"), Cmd(8.0, "gas 4"), Cmd(14.0, "mission list")},
               16.0);
  EXPECT_NE(r.out.find("accepted 借一辆出租车 from 阿海"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("walking to car/Taxi"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 阿海: 码头的证据 (offered"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["progress"]["Moneys"], 1000 + 600);
  EXPECT_TRUE(r.dump["missions"]["active"].empty());
  EXPECT_FALSE(r.dump["missions"]["mapMark"]["shown"].get<bool>()) << "the lot still marked on the minimap";
  EXPECT_EQ(r.dump["player"]["vehicle"], "") << "the driver gets out at the lot";
  EXPECT_EQ(r.dump["player"]["seat"], "");
  for (const nlohmann::json& c : r.dump["vehicles"]["active"])
    EXPECT_FALSE(c["model"] == "Taxi" && std::abs(c["position"][2].get<double>() - 200.0) < 12.0 &&
                 std::abs(c["position"][0].get<double>() - 362.5) < 12.0)
        << "the delivered taxi still stands in the lot: " << c.dump();
}

// The HUD's minimap shows 1.5 map units a metre, north up, with the player's marker in the
// frame's middle.
void ExpectMarkedOnTheMinimap(const nlohmann::json& dump, const std::string& point) {
  const nlohmann::json& mark = dump["missions"]["mapMark"];
  ASSERT_TRUE(mark.is_object()) << dump["missions"].dump();
  EXPECT_TRUE(mark["shown"].get<bool>());
  EXPECT_EQ(mark["point"], point);
  ASSERT_EQ(dump["missions"]["active"].size(), 1u);
  const nlohmann::json& at = dump["missions"]["active"][0]["point"]["position"];
  const nlohmann::json& me = dump["player"]["position"];
  EXPECT_NEAR(mark["fromPlayer"][0].get<double>(), 1.5 * (at[0].get<double>() - me[0].get<double>()), 1.0);
  EXPECT_NEAR(mark["fromPlayer"][1].get<double>(), 1.5 * (at[2].get<double>() - me[2].get<double>()), 1.0);
}

TEST_F(MissionRun, TheMinimapMarksTheShownPointAndHidesItWhenNoneShows) {
  Run none = Play("none", {}, 1.0);
  ASSERT_TRUE(none.dump["missions"]["mapMark"].is_object()) << none.dump["missions"].dump();
  EXPECT_FALSE(none.dump["missions"]["mapMark"]["shown"].get<bool>()) << "marked before any mission runs";
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* point;
  } cases[] = {
      {"move", {Cmd(0.5, "mission accept 0"), Cmd(1.0, "mission point")}, "giver_plaza/point_1"},
      {"delivery", {Cmd(0.5, "mission accept 1")}, "giver_docks/delivery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    ExpectMarkedOnTheMinimap(Play(c.name, c.script, 2.0).dump, c.point);
  }
  // Cancelled from the quest list: the marker goes with the mission.
  Run cancelled = Play("cancelled", {Cmd(0.5, "mission cancel 借一辆出租车")}, 1.5);
  EXPECT_TRUE(cancelled.dump["missions"]["active"].empty());
  EXPECT_FALSE(cancelled.dump["missions"]["mapMark"]["shown"].get<bool>());
  EXPECT_EQ(cancelled.dump["missions"]["mapMark"]["point"], "");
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
