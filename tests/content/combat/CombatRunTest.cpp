// Whole headless runs of the city with the weapons' console commands: the pistol killing a
// civilian shot by shot, a rocket at a wall, a rocket into the open sky, the placed pickups, and
// the one clear message for a bad command.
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

// A fixture over GameRunTest: the tests hand it a timed script, get back the exit code, the output
// texts and the dumped frames, and read the game's state out of the frames' JSON.
class CombatRun : public GameRunTest {
 protected:
  CombatRun() : GameRunTest("combat") {}
  Run Play(const std::string& script, float seconds, int every = 15) {
    // The call names the base class because this Play hides the inherited one; unqualified it
    // would call itself without end. The redeclaration adds nothing but the default of 15 for
    // `every`.
    return GameRunTest::Play(script, seconds, every);
  }
};

// The trigger is held for 20 seconds in a run of 12, so neither the end of the command nor an
// empty magazine ends the shooting. What bounds the hit count is the victim's death.
TEST_F(CombatRun, ThePistolKillsTheCivilianAfterAsManyHitsAsItsHealthTakes) {
  Run r = Play(R"({"t": 0.0, "cmd": "population off"}
{"t": 1.0, "cmd": "spawn grayRole 5"}
{"t": 1.5, "cmd": "give 格洛克手枪"}
{"t": 2.0, "cmd": "fire 20"}
)",
               12.0f);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  ASSERT_FALSE(r.frames.empty());
  EXPECT_NE(r.process.stdoutText.find("give: gave 格洛克手枪"), std::string::npos) << r.process.stdoutText;
  const nlohmann::json& last = r.frames.back();
  // The civilian's 60 hit points at the pistol's 5 a shot; its fists on the player in between
  // (it turns on whoever hurts it) are left out.
  nlohmann::json hits = nlohmann::json::array();
  // Reading just the last frame works because the hit list there still holds the whole fight, from
  // the first shot on.
  for (const nlohmann::json& h : last["combat"]["hits"])
    if (h["attacker"] == "主角") hits.push_back(h);
  // 60 / 5 = 12 shots. An ASSERT, since the loop below takes the list's own length as the number
  // of the killing shot.
  ASSERT_EQ(hits.size(), 12u) << hits.dump();
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i]["attacker"], "主角");
    EXPECT_EQ(hits[i]["victim"], "灰色_平民");
    EXPECT_EQ(hits[i]["weapon"], "格洛克手枪");
    EXPECT_EQ(hits[i]["damage"], 5.0);
    // True for the twelfth hit alone (i = 11, 11 + 1 == 12); the eleven before it must report a
    // living victim.
    EXPECT_EQ(hits[i]["killed"], i + 1 == hits.size());
  }
  EXPECT_EQ(last["progress"]["Experience"], 100);
  EXPECT_NEAR(last["progress"]["star"].get<double>(), 0.05, 1e-6);
  // Five cartridges remain although the trigger is still held, so no shot followed the kill, and
  // the untouched reserve shows that there was no reload.
  EXPECT_EQ(last["player"]["magazine"], 17 - 12);
  EXPECT_EQ(last["player"]["reserve"], 17);
  EXPECT_EQ(last["roles"]["dead"], 1);
}

// The two runs differ in what lies in the rocket's way: the first must end in a blast, the second
// in none.
TEST_F(CombatRun, ARocketAtAWallExplodesAndOneIntoTheSkyIsGoneAfterItsLifetime) {
  Run wall = Play(R"({"t": 1.0, "cmd": "give RPG火箭发射器"}
{"t": 1.2, "cmd": "aim -36 1.5 -100"}
{"t": 1.5, "cmd": "fire 3"}
)",
                  5.0f);
  ASSERT_EQ(wall.process.exitCode, 0) << wall.process.stderrText;
  const nlohmann::json& blasts = wall.frames.back()["combat"]["blasts"];
  // One blast for three seconds of trigger. The size is asserted because blasts[0] is read next.
  ASSERT_EQ(blasts.size(), 1u) << blasts.dump();
  EXPECT_EQ(blasts[0]["weapon"], "RPG火箭发射器");
  EXPECT_LT(blasts[0]["position"][2].get<double>(), -5.0) << "on the wall south of the start";

  // At a height of 250 the rocket has nothing to hit. Fired at 1.3 with eight seconds to live it
  // is gone by about 9.3, well inside the 12-second run.
  Run sky = Play(R"({"t": 1.0, "cmd": "give RPG火箭发射器"}
{"t": 1.2, "cmd": "teleport -36 250 8 0"}
{"t": 1.3, "cmd": "fire 3"}
)",
                 12.0f);
  ASSERT_EQ(sky.process.exitCode, 0) << sky.process.stderrText;
  // -1 stands for "not yet", which no frame time can be mistaken for.
  double seen = -1.0, gone = -1.0;
  for (const nlohmann::json& f : sky.frames) {
    const bool flying = !f["combat"]["projectiles"].empty();
    if (flying && seen < 0.0) seen = f["time"].get<double>();
    // Takes the first empty frame after the flight began. Without the test on `seen`, the frames
    // before the shot, empty as well, would count as the rocket's end.
    if (!flying && seen >= 0.0 && gone < 0.0) gone = f["time"].get<double>();
  }
  ASSERT_GE(seen, 0.0) << "the rocket was in flight";
  ASSERT_GE(gone, 0.0) << "and was taken back";
  // Both times are those of dumped frames and not of the exact events, hence the wide tolerance.
  EXPECT_NEAR(gone - seen, 8.0, 0.6) << "after its eight seconds";
  EXPECT_TRUE(sky.frames.back()["combat"]["blasts"].empty());
}

TEST_F(CombatRun, PickupsStandOnTheCitysMarkers) {
  Run r = Play("", 1.0f, 30);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  const nlohmann::json& pickups = r.frames.back()["combat"]["pickups"];
  int placed = 0, money = 0, health = 0, ammo = 0;
  for (const nlohmann::json& p : pickups) {
    if (!p["placed"].get<bool>()) continue;
    ++placed;
    const std::string kind = p["kind"];
    // Each comparison adds 0 or 1. Whatever is neither money nor a health pack counts as
    // ammunition, so a new kind of pickup would land in `ammo`.
    money += kind == "钱";
    health += kind == "加血包";
    ammo += kind != "钱" && kind != "加血包";
  }
  EXPECT_GE(placed, 10);
  EXPECT_GT(money, 0);
  EXPECT_GT(health, 0);
  EXPECT_GT(ammo, 0);
  // No key of the combat templates is missing at the pool's start.
  for (const char* key : {"effect/gunFire<<<<", "effect/bobm<<<<", "effect/frostbeam<<<<", "bullet/RPG Ammo<<<<",
                          "newObj/Money<<<<", "showText<<<<", "effect/SmokeSFX<<<<"})
    EXPECT_EQ(r.process.stderrText.find(key), std::string::npos) << key;
}

TEST_F(CombatRun, ABadCombatCommandGetsOneClearMessage) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {R"({"t": 0.5, "cmd": "give 光剑"})", "not a hand-held weapon type"},
      {R"({"t": 0.5, "cmd": "give AK47 -3"})", "not a whole number of cartridges"},
      {R"({"t": 0.5, "cmd": "fire soon"})", "usage: fire [seconds]"},
      {R"({"t": 0.5, "cmd": "aim 1 2 north"})", "usage: aim <x y z>"},
  };
  // Each line gets a run of its own, because a bad command ends the program with code 2 and a
  // second one in the same script would not be reached.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Run r = Play(std::string(k.line) + "\n", 1.0f, 30);
    EXPECT_EQ(r.process.exitCode, 2);
    EXPECT_NE(r.process.stderrText.find(k.says), std::string::npos) << r.process.stderrText;
  }
}

}  // namespace
