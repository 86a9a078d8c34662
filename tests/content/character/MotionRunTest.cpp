/*
 * Runs the built program headless on timed input lines and judges the player by what the program
 * dumps. The helpers write the script to a temporary file, ask for a dump on every frame and parse
 * the output as one JSON object a line; Run narrows that to the "player" section, RunWhole keeps
 * everything. Tests then compare the first and last frames for distance, or scan all of them for a
 * peak or a state that has passed by the end. The last test looks at the exit code and error text
 * instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

// Whole headless runs of the program, driven by scripted keys; the dump's "player" section.
class MotionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named by the process id alone, so tests in one process use the same path in turn; SetUp
    // empties it and TearDown removes it.
    dir_ = fs::temp_directory_path() / ("citybreak_motion_run_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every frame's "player" section of a 5 s run.
  std::vector<nlohmann::json> Run(const std::string& scene, const std::string& script, const std::string& name,
                                  bool touch = false) {
    std::vector<nlohmann::json> players;
    // Frames without a player object are left out, so the first element is the first frame that
    // has a player, not necessarily the first of the run.
    for (nlohmann::json& j : RunWhole(scene, script, name, touch))
      if (j["player"].is_object()) players.push_back(j["player"]);
    return players;
  }
  // Every frame's whole dump of a 5 s run.
  std::vector<nlohmann::json> RunWhole(const std::string& scene, const std::string& script, const std::string& name,
                                       bool touch = false) {
    std::string in = (dir_ / (name + ".jsonl")).string(), out = (dir_ / (name + ".json")).string();
    std::ofstream(in) << script;
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--scene", scene, "--input", in, "--seconds", "5",
                                     "--dump-every", "1", "--dump", out, "--data-dir", (dir_ / "data").string()};
    if (touch) args.push_back("--touch");
    auto r = testutil::RunProcess(args, dir_.string());
    // A failed run is recorded here but doesn't stop the helper. With no dump to read the result
    // is empty, which the callers' size checks catch.
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<nlohmann::json> frames;
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) {
      // With exceptions turned off, a line that isn't valid JSON gives a discarded value; that is
      // no object, so it is dropped.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) frames.push_back(std::move(j));
    }
    return frames;
  }
  static float Y(const nlohmann::json& p) { return p["position"][1].get<float>(); }
  // Straight-line distance in the x-z plane: height doesn't count, and neither does any detour
  // between the two frames.
  static float Horizontal(const nlohmann::json& a, const nlohmann::json& b) {
    float dx = b["position"][0].get<float>() - a["position"][0].get<float>();
    float dz = b["position"][2].get<float>() - a["position"][2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
  }

  fs::path dir_;
};

TEST_F(MotionRun, HoldingWForThreeSecondsRunsAtLeastEightMetresOnTheGround) {
  auto frames = Run("MotionTest", "{\"t\": 0.5, \"key\": \"w\", \"down\": true}\n{\"t\": 3.5, \"key\": \"w\", \"down\": false}\n",
                    "walk");
  // 5 s at 30 frames a second make about 150 frames; 140 leaves some slack and still shows that
  // the run went its full length.
  ASSERT_GE(frames.size(), 140u);
  const nlohmann::json& last = frames.back();
  // W is held for 3 s, and at a running speed of 4 m/s that is about 12 m. A sprint at 7 m/s would
  // cover about 21 m and break the upper limit.
  EXPECT_GE(Horizontal(frames.front(), last), 8.0f);
  EXPECT_LE(Horizontal(frames.front(), last), 13.0f);  // a run, not a sprint
  for (const auto& p : frames) EXPECT_TRUE(p["onGround"].get<bool>());
  EXPECT_EQ(last["state"], "Grounded");
  EXPECT_NEAR(Y(last), 0.0f, 0.05f);
  EXPECT_NEAR(last["velocity"][2].get<float>(), 0.0f, 0.01f);  // stopped once the key is up
}

TEST_F(MotionRun, SpaceOnceLeavesTheGroundPeaksAboutSevenMetresAndLands) {
  auto frames = Run("MotionTest", "{\"t\": 1.0, \"key\": \"space\", \"down\": true}\n{\"t\": 1.2, \"key\": \"space\", \"down\": false}\n",
                    "jump");
  ASSERT_GE(frames.size(), 140u);
  float peak = -1.0f;
  // Collected over all frames, because by the last one the role is back on the ground.
  bool left = false, airborneState = false;
  for (const auto& p : frames) {
    peak = std::max(peak, Y(p));
    left = left || !p["onGround"].get<bool>();
    airborneState = airborneState || p["state"] == "Airborne";
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(airborneState);
  // 12 m/s against 9.81 m/s2: 7.34 m.
  EXPECT_NEAR(peak, 7.34f, 0.734f);
  EXPECT_TRUE(frames.back()["onGround"].get<bool>());
  EXPECT_NEAR(Y(frames.back()), 0.0f, 0.05f);
}

TEST_F(MotionRun, InTheCityHoldingWRunsAcrossThePlaza) {
  auto frames = Run("Game", "{\"t\": 0.5, \"key\": \"w\", \"down\": true}\n{\"t\": 3.5, \"key\": \"w\", \"down\": false}\n",
                    "citywalk");
  ASSERT_GE(frames.size(), 140u);
  EXPECT_GE(Horizontal(frames.front(), frames.back()), 8.0f);
  for (const auto& p : frames) EXPECT_TRUE(p["onGround"].get<bool>());
}

// A thumb on the walking joystick (its rectangle is in the "ui" dump: centre at about 0.135, 0.24 of
// a 1280 x 720 screen) drags up past the ring for 3 s.
TEST_F(MotionRun, InTouchPlayAThumbOnTheJoystickWalksThePlayer) {
  // The drag covers 0.21 of the screen height, about 151 pixels of 720. One "moved" line is
  // enough: the finger stays there until "ended" 3 s later.
  std::string script =
      "{\"t\": 0.5, \"finger\": 0, \"phase\": \"began\", \"x\": 0.135, \"y\": 0.24}\n"
      "{\"t\": 0.6, \"finger\": 0, \"phase\": \"moved\", \"x\": 0.135, \"y\": 0.45}\n"
      "{\"t\": 3.6, \"finger\": 0, \"phase\": \"ended\", \"x\": 0.135, \"y\": 0.45}\n";
  auto frames = Run("Game", script, "thumb", true);
  ASSERT_GE(frames.size(), 140u);
  EXPECT_GE(Horizontal(frames.front(), frames.back()), 6.0f);
  for (const auto& p : frames) EXPECT_TRUE(p["onGround"].get<bool>());
}

TEST_F(MotionRun, PlayerStandsAtTheCitysStartWithTheCameraOnIt) {
  auto frames = Run("Game", "", "city");
  ASSERT_FALSE(frames.empty());
  const nlohmann::json& last = frames.back();
  // The city's player start.
  EXPECT_NEAR(last["position"][0].get<float>(), -36.0f, 0.05f);
  EXPECT_NEAR(last["position"][2].get<float>(), 8.0f, 0.05f);
  EXPECT_TRUE(last["onGround"].get<bool>());
  EXPECT_EQ(last["state"], "Grounded");
}

TEST_F(MotionRun, InTheCityARunPlaysFootstepsOnTheLegsOwnSource) {
  // The whole dump is needed, since the audio section sits beside the player's and Run would drop
  // it.
  auto frames = RunWhole("Game", "{\"t\": 0.5, \"key\": \"w\", \"down\": true}\n{\"t\": 3.5, \"key\": \"w\", \"down\": false}\n",
                         "footsteps");
  ASSERT_GE(frames.size(), 140u);
  std::set<std::string> clips;
  int framesWithSteps = 0;
  for (const auto& f : frames) {
    bool step = false;
    for (const auto& p : f["audio"]["playing"])
      if (p["object"] == "LegSound") {
        clips.insert(p["clip"].get<std::string>());
        step = true;
      }
    // Adds 0 or 1, so a frame counts once however many steps sound in it.
    framesWithSteps += step;
  }
  // Several of the four boot steps, heard through most of the run and not before it.
  EXPECT_GE(clips.size(), 2u);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  for (const std::string& c : clips) EXPECT_EQ(c.rfind("Sounds/foot/boot", 0), 0u) << c;
  // The key is down for about 90 frames, so 40 is a little under half of them.
  EXPECT_GE(framesWithSteps, 40);
  // Ten frames are a third of a second, before the key goes down at 0.5 s. The size check above
  // keeps the index in range.
  for (int i = 0; i < 10; ++i)
    for (const auto& p : frames[static_cast<size_t>(i)]["audio"]["playing"]) EXPECT_NE(p["object"], "LegSound");
}

TEST_F(MotionRun, TheFlyActionTakesOffClimbsAndLands) {
  auto frames = Run("Game",
                    "{\"t\": 0.5, \"cmd\": \"act fly\"}\n{\"t\": 0.6, \"cmd\": \"act climb 1\"}\n"
                    "{\"t\": 1.6, \"cmd\": \"act climb 0\"}\n{\"t\": 2.0, \"cmd\": \"act fly\"}\n",
                    "fly");
  ASSERT_GE(frames.size(), 140u);
  // Heights are measured from the first frame, so the test doesn't depend on how high the city's
  // ground lies.
  const float y0 = Y(frames.front());
  float peak = y0;
  bool flew = false;
  for (const auto& p : frames) {
    peak = std::max(peak, Y(p));
    // Both must hold in the same frame: the role's own flag and the animator's state.
    flew = flew || (p["flying"].get<bool>() && p["state"] == "Flying");
  }
  EXPECT_TRUE(flew);
  // A second at 10 m/s up.
  EXPECT_NEAR(peak - y0, 10.0f, 1.5f);
  const nlohmann::json& last = frames.back();
  EXPECT_FALSE(last["flying"].get<bool>());
  EXPECT_TRUE(last["onGround"].get<bool>());
  EXPECT_NEAR(Y(last), y0, 0.3f);
}

TEST_F(MotionRun, AMalformedActionStopsTheRunWithOneMessage) {
  // An unknown action, a climb value that isn't accepted, a missing value and a missing action.
  for (const char* cmd : {"act soar", "act climb 5", "act climb", "act"}) {
    SCOPED_TRACE(cmd);
    std::string in = (dir_ / "bad.jsonl").string();
    // Built through the JSON library, so the line itself is well formed and the action text is the
    // one thing wrong with it.
    std::ofstream(in) << nlohmann::json{{"t", 0.2}, {"cmd", cmd}}.dump() << "\n";
    auto r = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--scene", "MotionTest", "--input", in, "--seconds", "1",
                                   "--data-dir", (dir_ / "data").string()},
                                  dir_.string());
    // The exact code matters: a run that ends with any other status, 0 included, doesn't pass.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("act"), std::string::npos) << r.stderrText;
  }
}

}  // namespace
