// Whole headless runs of the city with the role's console commands: a kill by the player's hand,
// the player's death, a knock-down and the get-up, and the one clear message for a bad command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

class RoleRun : public GameRunTest {
 protected:
  RoleRun() : GameRunTest("role") {}
  Run Play(const std::string& script, float seconds, int every = 3) {
    return GameRunTest::Play(script, seconds, every);
  }
  // The first dump at or after time t.
  static const nlohmann::json& At(const Run& r, double t) {
    for (const auto& f : r.frames)
      if (f["time"].get<double>() >= t - 1e-6) return f;
    return r.frames.back();
  }

};

TEST_F(RoleRun, AKillByThePlayerPaysAndAHurtOfTwoHundredKillsThePlayer) {
  Run r = Play(R"({"t": 1.0, "cmd": "spawn grayRole 4"}
{"t": 2.0, "cmd": "kill nearest"}
{"t": 3.0, "cmd": "hurt 200"}
)",
               4.0f);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  ASSERT_FALSE(r.frames.empty());
  const nlohmann::json& before = At(r, 1.5)["progress"];
  const nlohmann::json& after = At(r, 2.5)["progress"];
  EXPECT_EQ(after["Experience"].get<int>() - before["Experience"].get<int>(), 100);
  EXPECT_NEAR(after["star"].get<double>() - before["star"].get<double>(), 0.05, 1e-6);
  EXPECT_FALSE(At(r, 2.5)["player"]["dead"].get<bool>());
  const nlohmann::json& end = r.frames.back()["player"];
  EXPECT_TRUE(end["dead"].get<bool>());
  EXPECT_EQ(end["animState"], "Dying");
  EXPECT_FLOAT_EQ(end["hp"].get<float>(), -100.0f);
}

TEST_F(RoleRun, AKnockOfThreeThousandLaysThePlayerDownAndItIsUpAgainWithinFiveSeconds) {
  Run r = Play(R"({"t": 3.0, "cmd": "knock 3000"})", 8.5f, 1);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  // The order of its phases, with the time each began.
  std::vector<std::pair<std::string, double>> phases;
  for (const auto& f : r.frames) {
    const nlohmann::json& p = f["player"];
    std::string phase = p["hitfar"].get<bool>() ? "hitfar" : p["up"].get<bool>() ? "up" : p["animState"].get<std::string>();
    if (phase == "GetUpProne" || phase == "GetUpSupine") phase = "getting up";
    if (phase == "Dying") continue;  // the moments between the phases
    if (phases.empty() || phases.back().first != phase) phases.emplace_back(phase, f["time"].get<double>());
  }
  ASSERT_EQ(phases.size(), 5u);
  EXPECT_EQ(phases[0].first, "Grounded");
  EXPECT_EQ(phases[1].first, "hitfar");
  EXPECT_EQ(phases[2].first, "up");
  EXPECT_EQ(phases[3].first, "getting up");
  EXPECT_EQ(phases[4].first, "Grounded");
  EXPECT_NEAR(phases[1].second, 3.1, 0.05);
  EXPECT_LE(phases[4].second, 3.0 + 5.0);
  EXPECT_FALSE(r.frames.back()["player"]["dead"].get<bool>());
}

TEST_F(RoleRun, ACrowdStandsAroundThePlayerByGroup) {
  // Without the city's own pedestrians: only the crowd is counted.
  Run r = Play(R"({"t": 0.0, "cmd": "population off"}
{"t": 0.5, "cmd": "crowd 30"}
{"t": 1.0, "cmd": "crowd 5 grayRole"}
{"t": 1.5, "cmd": "kill nearest"}
)",
               2.0f);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  const nlohmann::json& first = At(r, 0.8)["roles"];
  EXPECT_EQ(first["alive"], 30);
  EXPECT_EQ(first["byGroup"].size(), 7u);  // every group in turn
  const nlohmann::json& more = At(r, 1.3)["roles"];
  EXPECT_EQ(more["alive"], 35);
  EXPECT_EQ(more["byGroup"]["灰色_平民"].get<int>() - first["byGroup"]["灰色_平民"].get<int>(), 5);
  const nlohmann::json& end = r.frames.back()["roles"];
  EXPECT_EQ(end["alive"], 34);
  EXPECT_EQ(end["dead"], 1);
  // They stand clear of the player, and they stay put: no brain moves them.
  EXPECT_FALSE(r.frames.back()["player"]["dead"].get<bool>());
}

TEST_F(RoleRun, ABadRoleCommandGetsOneMessageAndExitCodeTwo) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"hurt", "usage: hurt N"},
      {"hurt -5", "usage: hurt N"},
      {"hurt lots", "usage: hurt N"},
      {"spawn", "usage: spawn"},
      {"spawn pinkRole", "'pinkRole' is not a character of the pool"},
      {"spawn grayRole far", "'far' is not a distance"},
      {"kill", "usage: kill <nearest|all>"},
      {"kill everyone", "usage: kill <nearest|all>"},
      {"knock", "usage: knock N"},
      {"knock hard", "usage: knock N"},
      {"crowd 0", "usage: crowd N"},
      {"crowd 2.5", "usage: crowd N"},
      {"crowd 9999", "usage: crowd N"},
      {"crowd 3 pinkRole", "'pinkRole' is not a character of the pool"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Run r = Play(std::string(R"({"t": 0.5, "cmd": ")") + k.line + "\"}\n", 1.0f);
    EXPECT_EQ(r.process.exitCode, 2);
    EXPECT_NE(r.process.stderrText.find(k.says), std::string::npos) << r.process.stderrText;
    // The run stops at the bad line.
    EXPECT_TRUE(r.frames.empty() || r.frames.back()["time"].get<double>() < 0.9);
  }
}

}  // namespace
