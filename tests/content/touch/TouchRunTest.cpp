#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
