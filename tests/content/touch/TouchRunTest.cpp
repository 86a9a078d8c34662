#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

// Whole headless runs in touch mode: the sticks are where the dump says, and a scripted thumb on
// the walking stick publishes its direction.
class TouchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak-touch-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  nlohmann::json RunUi(std::vector<std::string> extra, const std::string& dump) {
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--touch", "--scene", "FacadeTest"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--dump", (dir_ / dump).string(), "--data-dir", (dir_ / "data").string()});
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    if (r.exitCode != 0) return {};
    return nlohmann::json::parse(testutil::ReadAll((dir_ / dump).string()))["ui"];
  }

  // A thumb lands on the centre of `stick` (a dumped rectangle), slides up by `up` screen heights
  // over 0.3 s, rests, and lifts at `liftAt` (never when negative).
  void WriteThumb(const nlohmann::json& stick, double up, double liftAt) {
    const double cx = stick["x"].get<double>() + stick["w"].get<double>() / 2;
    const double cy = stick["y"].get<double>() + stick["h"].get<double>() / 2;
    std::ofstream out(dir_ / "thumb.jsonl");
    auto line = [&](double t, const char* phase, double y) {
      out << nlohmann::json{{"t", t}, {"finger", 0}, {"phase", phase}, {"x", cx}, {"y", y}}.dump() << "\n";
    };
    line(0.5, "began", cy);
    for (int i = 1; i <= 10; ++i) line(0.5 + 0.03 * i, "moved", cy + up * i / 10);
    if (liftAt >= 0) line(liftAt, "ended", cy + up);
  }

  fs::path dir_;
};

TEST_F(TouchRun, TheDumpPlacesTheFourSticksAtTheLowerLeftWithOnlyTheWalkingStickShown) {
  nlohmann::json ui = RunUi({"--frames", "3"}, "first.json");
  ASSERT_TRUE(ui.contains("joysticks")) << ui.dump();
  const nlohmann::json& sticks = ui["joysticks"];
  for (const char* name : {"mainSc", "carSc", "farSc", "flySc"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sticks.contains(name));
    const nlohmann::json& s = sticks[name];
    EXPECT_GT(s["w"].get<double>(), 0.05);
    EXPECT_GT(s["h"].get<double>(), 0.05);
    EXPECT_GE(s["x"].get<double>(), 0.0);
    EXPECT_GE(s["y"].get<double>(), 0.0);
    // Within reach of the left thumb: the lower left quarter of the screen.
    EXPECT_LT(s["x"].get<double>() + s["w"].get<double>(), 0.5);
    EXPECT_LT(s["y"].get<double>() + s["h"].get<double>(), 0.5);
    EXPECT_EQ(s["shown"].get<bool>(), std::string(name) == "mainSc");
    EXPECT_EQ(s["inputValue"], nlohmann::json::array({0.0, 0.0}));
  }
}

TEST_F(TouchRun, AThumbDraggingUpOnTheWalkingStickPublishesUp) {
  nlohmann::json first = RunUi({"--frames", "3"}, "first.json");
  ASSERT_TRUE(first["joysticks"].contains("mainSc"));
  WriteThumb(first["joysticks"]["mainSc"], 0.3, -1.0);
  nlohmann::json ui = RunUi({"--input", (dir_ / "thumb.jsonl").string(), "--seconds", "4"}, "out.json");
  const nlohmann::json v = ui["joysticks"]["mainSc"]["inputValue"];
  ASSERT_EQ(v.size(), 2u) << ui.dump();
  EXPECT_NEAR(v[0].get<double>(), 0.0, 1e-3);
  EXPECT_NEAR(v[1].get<double>(), 1.0, 1e-3);
  EXPECT_EQ(ui["joysticks"]["carSc"]["inputValue"], nlohmann::json::array({0.0, 0.0}));
}

TEST_F(TouchRun, ASmallDragPublishesItsShareAndLiftingPublishesZero) {
  nlohmann::json first = RunUi({"--frames", "3"}, "first.json");
  ASSERT_TRUE(first["joysticks"].contains("mainSc"));
  const nlohmann::json stick = first["joysticks"]["mainSc"];
  // 40 canvas units up on a 1080-unit-high canvas: half the ring radius, whatever the screen.
  WriteThumb(stick, 40.0 / 1080.0, -1.0);
  nlohmann::json held = RunUi({"--input", (dir_ / "thumb.jsonl").string(), "--seconds", "2"}, "held.json");
  EXPECT_NEAR(held["joysticks"]["mainSc"]["inputValue"][1].get<double>(), 0.5, 0.01);

  WriteThumb(stick, 0.3, 1.5);
  nlohmann::json lifted = RunUi({"--input", (dir_ / "thumb.jsonl").string(), "--seconds", "2"}, "lifted.json");
  EXPECT_EQ(lifted["joysticks"]["mainSc"]["inputValue"], nlohmann::json::array({0.0, 0.0}));
}

}  // namespace

namespace {

TEST_F(TouchRun, TheBackKeyEndsTheRunAtOnce) {
  std::ofstream(dir_ / "back.jsonl") << "{\"t\": 0.5, \"key\": \"escape\", \"down\": true}\n";
  std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--touch", "--scene", "FacadeTest", "--input",
                                   (dir_ / "back.jsonl").string(), "--seconds", "4", "--dump",
                                   (dir_ / "out.json").string(), "--data-dir", (dir_ / "data").string()};
  testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  nlohmann::json d = nlohmann::json::parse(testutil::ReadAll((dir_ / "out.json").string()));
  EXPECT_LE(d["frame"].get<int>(), 18);  // the key lands in frame 15 or 16 of 120
  EXPECT_LT(d["time"].get<double>(), 0.7);
}

}  // namespace

namespace {

// Touch play in the city: the role's own input step reads the walking stick and camera drags.
class TouchPlayRun : public TouchRun {
 protected:
  static constexpr double kDt = 1.0 / 30.0;
  // One event a frame, in the middle of frame `frame` (1-based), so it lands in that frame.
  static double At(int frame) { return (frame - 0.5) * kDt; }

  // Every frame's dump of a Game run in touch mode with this script.
  std::vector<nlohmann::json> RunCity(const std::vector<nlohmann::json>& script, double seconds) {
    {
      std::ofstream out(dir_ / "play.jsonl");
      for (const nlohmann::json& e : script) out << e.dump() << "\n";
    }
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--touch", "--scene", "Game", "--input",
                                     (dir_ / "play.jsonl").string(), "--seconds", std::to_string(seconds),
                                     "--dump-every", "1", "--dump", (dir_ / "play.json").string(), "--data-dir",
                                     (dir_ / "data").string()};
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<nlohmann::json> frames;
    std::ifstream in(dir_ / "play.json");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) frames.push_back(std::move(j));
    }
    return frames;
  }
  static nlohmann::json Finger(int frame, int id, const char* phase, double x, double y) {
    return {{"t", At(frame)}, {"finger", id}, {"phase", phase}, {"x", x}, {"y", y}};
  }
};

// The look a finger gives, worked out from the rules alone: the facade stores where a camera
// finger came down; every frame the role takes 0.02 of its drag since that stored place (none while
// it rests), refreshes the stored place once more than 0.1 s has gathered, and looks by the drag
// times the touch speed 3 and the screen-speed setting 3 (up and down also by -0.35); the camera
// turns 0.7 degrees a unit of look, its pitch kept within -30..60.
struct LookByTheRules {
  float tuchTime = 0.0f;
  glm::vec2 stored{0.0f}, offset{0.0f}, at{0.0f};
  bool down = false;
  float yaw = 0.0f, pitch = 0.0f;

  static float Clamp(float a, float lo, float hi) {
    if (a < -360.0f) a += 360.0f;
    if (a > 360.0f) a -= 360.0f;
    return std::min(std::max(a, lo), hi);
  }
  // One frame with the finger's event of that frame, if any ("" for none).
  void Frame(const std::string& phase, glm::vec2 pos) {
    std::string ph = phase;
    if (ph.empty() && down) ph = "stationary";
    if (ph == "began") {
      down = true;
      stored = at = pos;
    } else if (ph == "moved") {
      at = pos;
    } else if (ph == "ended") {
      down = false;
    }
    if (!down) return;
    tuchTime += static_cast<float>(1.0 / 30.0);
    if (ph == "moved") offset = (at - stored) * 0.02f;
    else if (ph == "stationary") offset = glm::vec2(0.0f);
    if (tuchTime > 0.1f) {
      tuchTime = 0.0f;
      stored = at;
    }
    const glm::vec2 look(offset.x * 3.0f * 3.0f, offset.y * 3.0f * -0.35f * 3.0f);
    if (look.x == 0.0f && look.y == 0.0f) return;
    yaw = Clamp(yaw + look.x * 0.7f, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    pitch = Clamp(pitch + look.y * 0.7f, -30.0f, 60.0f);
  }
};

TEST_F(TouchPlayRun, TheStickWalksThePlayerAndARightHandDragTurnsTheCameraByTheRules) {
  nlohmann::json first = RunUi({"--frames", "3"}, "first.json");
  ASSERT_TRUE(first["joysticks"].contains("mainSc"));
  const nlohmann::json& stick = first["joysticks"]["mainSc"];
  const double cx = stick["x"].get<double>() + stick["w"].get<double>() / 2;
  const double cy = stick["y"].get<double>() + stick["h"].get<double>() / 2;

  // The thumb pushes the stick up from frame 16 to frame 75; the right-hand finger comes down at
  // frame 90, drags right and down in steps with rests between, then up, and lifts at frame 130.
  std::vector<nlohmann::json> script = {Finger(16, 0, "began", cx, cy)};
  for (int i = 1; i <= 5; ++i) script.push_back(Finger(16 + i, 0, "moved", cx, cy + 0.04 * i));
  script.push_back(Finger(75, 0, "ended", cx, cy + 0.2));
  struct Look {
    int frame;
    const char* phase;
    double x, y;
  };
  std::vector<Look> look = {{90, "began", 0.70, 0.50}, {91, "moved", 0.72, 0.49}, {92, "moved", 0.75, 0.48},
                            {93, "moved", 0.79, 0.47}, {97, "moved", 0.83, 0.46}, {98, "moved", 0.86, 0.46},
                            {104, "moved", 0.86, 0.50}, {105, "moved", 0.85, 0.56}, {106, "moved", 0.84, 0.60},
                            {120, "moved", 0.80, 0.60}, {130, "ended", 0.80, 0.60}};
  for (const Look& l : look) script.push_back(Finger(l.frame, 1, l.phase, l.x, l.y));
  std::vector<nlohmann::json> frames = RunCity(script, 5.0);
  ASSERT_GE(frames.size(), 140u);
  auto player = [&](int frame) { return frames[static_cast<size_t>(frame - 1)]["player"]; };
  for (int f : {1, 90, 140}) ASSERT_EQ(frames[static_cast<size_t>(f - 1)]["frame"].get<int>(), f);

  // Walked: several metres across the plaza, the camera left alone.
  const nlohmann::json a = player(15), b = player(85);
  const double walked = std::hypot(b["position"][0].get<double>() - a["position"][0].get<double>(),
                                   b["position"][2].get<double>() - a["position"][2].get<double>());
  EXPECT_GE(walked, 4.0);
  // Degrees from a to b the short way round (yaws read back as 0..360).
  auto turn = [](double a, double b) { return std::remainder(b - a, 360.0); };
  EXPECT_NEAR(turn(player(15)["cameraYaw"].get<double>(), player(85)["cameraYaw"].get<double>()), 0.0, 0.01);
  EXPECT_EQ(player(85)["cameraPitch"], player(15)["cameraPitch"]);

  // Looked: frame by frame as the rules say, then held.
  LookByTheRules rules;
  rules.yaw = player(89)["cameraYaw"].get<float>();
  rules.pitch = player(89)["cameraPitch"].get<float>();
  size_t next = 0;
  for (int f = 90; f <= 140; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    std::string phase;
    glm::vec2 pos(0.0f);
    if (next < look.size() && look[next].frame == f) {
      phase = look[next].phase;
      pos = glm::vec2(static_cast<float>(look[next].x) * 1280.0f, static_cast<float>(look[next].y) * 720.0f);
      ++next;
    }
    rules.Frame(phase, pos);
    EXPECT_NEAR(player(f)["cameraYaw"].get<float>(), rules.yaw, 1e-3f);
    EXPECT_NEAR(player(f)["cameraPitch"].get<float>(), rules.pitch, 1e-3f);
  }
  // It did turn: right by tens of degrees, and the drag up looked up past the start.
  EXPECT_GT(turn(player(89)["cameraYaw"].get<double>(), rules.yaw), 20.0);
  EXPECT_LT(player(140)["cameraPitch"].get<float>(), player(99)["cameraPitch"].get<float>());
}

}  // namespace
