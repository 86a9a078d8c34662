/*
 * Checks how screen insets are read from text, trimmed to a screen and picked from their sources.
 * The first two tests call ScreenInsets alone; the fixture's tests build an engine with a script
 * player and an input module, then feed insets in through setters, console lines, prefs and script
 * lines. Results are read back through the module and through the static Screen view. Prefs and
 * Log are shared by the whole process, so the fixture resets both around each test, while inside a
 * test saved prefs outlive one engine and reach the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"
#include "engine/input/Screen.h"
#include "engine/input/ScreenInsets.h"

using engine::InputModule;
using engine::ScreenInsets;

namespace {

// The numbers stand in the order left, right, top, bottom. Two numbers fill left and right and
// leave top and bottom at 0; commas and tabs separate as well as spaces do.
TEST(ScreenInsets, ParseTakesTwoOrFourWholePixelCountsAndRefusesTheRest) {
  const struct {
    const char* text;
    bool ok;
    ScreenInsets want;
    // A piece of the expected message, so its full wording may change. It is empty for accepted
    // rows, where it is not looked at.
    const char* why;
  } cases[] = {
      {"110 0", true, {110, 0, 0, 0}, ""},
      {"0 110", true, {0, 110, 0, 0}, ""},
      {"40 40 40 40", true, {40, 40, 40, 40}, ""},
      {"12, 0,\t3 4", true, {12, 0, 3, 4}, ""},
      {"", false, {}, "left right"},
      {"64", false, {}, "left right"},
      {"1 2 3", false, {}, "left right"},
      {"64 x", false, {}, "'x' is not a whole number"},
      {"6.5 0", false, {}, "'6.5' is not a whole number"},
      {"-3 0", false, {}, "outside 0 to 4096"},
      {"5000 0", false, {}, "outside 0 to 4096"},
  };
  for (const auto& c : cases) {
    // No row asks for 7s, so they show whether a refused text wrote anything. With "64 x" the 64
    // is readable before the x fails, yet left must still be 7.
    ScreenInsets got{7, 7, 7, 7};
    std::string why;
    EXPECT_EQ(ScreenInsets::Parse(c.text, got, why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.text;
      // Text() is also the form the setting is saved in, so whatever it writes has to parse again
      // to the same four values.
      ScreenInsets again;
      ASSERT_TRUE(ScreenInsets::Parse(got.Text(), again, why));
      EXPECT_EQ(again, got) << "the text form reads back";
    } else {
      EXPECT_EQ(got, (ScreenInsets{7, 7, 7, 7})) << "a refused text leaves the insets alone";
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
  }
}

// Each pair, left with right and top with bottom, may take at most half its side. A pair over that
// is scaled by one factor: 1800 and 600 add up to 2400 where 1200 is allowed, so both are halved
// to 900 and 300. A pair that just fits, 900 and 300, is untouched, and negatives become 0.
TEST(ScreenInsets, ClampingKeepsHalfTheScreenAndTheLargerCutOutLarger) {
  const struct {
    ScreenInsets in;
    glm::ivec2 screen;
    ScreenInsets want;
  } cases[] = {
      {{110, 0, 0, 0}, {2400, 1080}, {110, 0, 0, 0}},
      {{3000, 0, 0, 0}, {2400, 1080}, {1200, 0, 0, 0}},
      {{900, 300, 0, 0}, {2400, 1080}, {900, 300, 0, 0}},
      {{900, 900, 0, 0}, {2400, 1080}, {600, 600, 0, 0}},
      {{1800, 600, 0, 0}, {2400, 1080}, {900, 300, 0, 0}},
      {{0, 0, 400, 400}, {2400, 1080}, {0, 0, 270, 270}},
      {{-5, 10, -1, 0}, {2400, 1080}, {0, 10, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.in.Clamped(c.screen.x, c.screen.y), c.want) << c.in.Text();
}

class SafeArea : public ::testing::Test {
 protected:
  // Reset before the test as well, since a setting left in the prefs would replace the "none"
  // these tests start from.
  void SetUp() override {
    engine::Prefs::Reset();
    engine::Log::Reset();
  }
  void TearDown() override {
    engine::Prefs::Reset();
    engine::Log::Reset();
  }
  // One engine with its modules, as one run of the game. The screen size is set at once because
  // the insets are trimmed against it.
  struct Rig {
    Rig() : e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}) {
      script = e.AddModule<engine::ScriptPlayer>(e);
      input = e.AddModule<InputModule>(e);
      input->SetScreenSize(2400, 1080);
    }
    engine::Engine e;
    engine::ScriptPlayer* script;
    InputModule* input;
  };
};

// Nothing by default; the player's setting where the host tells nothing; the host's cut-out once
// it tells one, even a phone without a cut-out (all zero) over a setting left from another phone.
TEST_F(SafeArea, TheHostsInsetsWinOverTheSettingWhichWinsOverNone) {
  Rig r;
  EXPECT_EQ(r.input->safeInsets(), ScreenInsets{});
  EXPECT_STREQ(r.input->safeInsetsSource(), "none");
  r.input->SetSafeInsetsSetting({64, 0, 0, 0});
  EXPECT_EQ(engine::Screen::safeInsets(), (ScreenInsets{64, 0, 0, 0}));
  EXPECT_STREQ(r.input->safeInsetsSource(), "setting");
  EXPECT_EQ(engine::Prefs::GetString(InputModule::kSafeInsetsPref), "64 0 0 0") << "kept for the next run";
  // The host's insets replace the setting as a whole and are not merged with it: left falls back
  // to 0.
  r.input->SetHostSafeInsets({0, 120, 0, 0});
  EXPECT_EQ(engine::Screen::safeInsets(), (ScreenInsets{0, 120, 0, 0}));
  EXPECT_STREQ(r.input->safeInsetsSource(), "host");
  r.input->SetHostSafeInsets({});
  EXPECT_EQ(engine::Screen::safeInsets(), ScreenInsets{});
  EXPECT_STREQ(r.input->safeInsetsSource(), "host");
  // Insets past the screen are trimmed when the screen shrinks.
  r.input->SetHostSafeInsets({900, 0, 0, 0});
  // Half of 1600 is 800, so the 900 told for the wider screen no longer fits.
  r.input->SetScreenSize(1600, 720);
  EXPECT_EQ(engine::Screen::safeInsets(), (ScreenInsets{800, 0, 0, 0}));

  // A later run reads the saved setting.
  Rig next;
  // No host has told this engine anything, so the 64 saved earlier applies; the first engine's
  // host insets were never written over it.
  EXPECT_EQ(next.input->safeInsets(), (ScreenInsets{64, 0, 0, 0}));
}

// The steps run in order on one engine and build on each other. A refused line therefore repeats
// the insets of the row before it.
TEST_F(SafeArea, TheConsoleShowsSetsAndClearsTheSettingAndRefusesNonsense) {
  Rig r;
  engine::Console& c = r.e.console();
  const struct {
    const char* line;
    bool ok;
    const char* says;
    ScreenInsets after;
  } steps[] = {
      {"safearea", true, "left 0, right 0, top 0, bottom 0 (none)", {}},
      {"safearea 110 0", true, "left 110, right 0, top 0, bottom 0 (setting)", {110, 0, 0, 0}},
      {"safearea 0 96 10 20", true, "left 0, right 96, top 10, bottom 20 (setting)", {0, 96, 10, 20}},
      {"safearea wide 0", false, "'wide' is not a whole number", {0, 96, 10, 20}},
      {"safearea 1 2 3", false, "left right", {0, 96, 10, 20}},
      {"safearea clear", true, "(none)", {}},
  };
  for (const auto& s : steps) {
    const engine::Console::Result res = c.Execute(s.line);
    EXPECT_EQ(res.ok, s.ok) << s.line << ": " << res.output;
    EXPECT_NE(res.output.find(s.says), std::string::npos) << s.line << ": " << res.output;
    EXPECT_EQ(r.input->safeInsets(), s.after) << s.line;
  }
  // Clearing removes the key, so the next run finds no setting at all, not four saved zeros.
  EXPECT_FALSE(engine::Prefs::HasKey(InputModule::kSafeInsetsPref)) << "cleared from the prefs too";
  r.input->SetHostSafeInsets({0, 130, 0, 0});
  // The setting is still accepted and stored while the host's insets apply. The dump below shows
  // both: right 130 in force, "50 0 0 0" as the setting.
  const engine::Console::Result res = c.Execute("safearea 50 0");
  EXPECT_NE(res.output.find("the phone's own cut-out wins"), std::string::npos) << res.output;
  const nlohmann::json d = r.e.DumpSections()["screen"];
  EXPECT_EQ(d["size"], nlohmann::json::array({2400, 1080}));
  EXPECT_EQ(d["safeInsets"]["right"], 130);
  EXPECT_EQ(d["source"], "host");
  EXPECT_EQ(d["setting"], "50 0 0 0");
}

TEST_F(SafeArea, ADamagedSettingIsReportedOnceReadsAsNoneAndIsKept) {
  engine::Prefs::SetString(InputModule::kSafeInsetsPref, "lots 0");
  Rig r;
  // Capture starts after the engine is built, so the one warning has to come from the first of the
  // two reads below.
  engine::Log::StartCapture();
  EXPECT_EQ(r.input->safeInsets(), ScreenInsets{});
  EXPECT_EQ(r.input->safeInsets(), ScreenInsets{});
  int warned = 0;
  for (const auto& l : engine::Log::CapturedLines()) warned += l.message.find("safe area") != std::string::npos;
  EXPECT_EQ(warned, 1);
  engine::Log::StopCapture();
  EXPECT_EQ(engine::Prefs::GetString(InputModule::kSafeInsetsPref), "lots 0") << "nothing the player set is lost";
}

// A script tells the host's insets as a phone's activity would, and a recording of the run keeps
// them; bad insets are refused when the script is read.
TEST_F(SafeArea, AScriptLineTellsTheHostsInsetsAndARecordingKeepsThem) {
  Rig r;
  std::vector<nlohmann::json> recorded;
  r.input->onQueued = [&](const char* kind, const nlohmann::json& j) {
    if (std::string(kind) == "screen") recorded.push_back(j);
  };
  std::string err;
  ASSERT_TRUE(r.script->LoadText(R"({"t": 0, "screen": [3200, 1440], "insets": [0, 150, 0, 0]})", "s.jsonl", err)) << err;
  // Loading only reads the script; the line at t 0 takes effect in the frame run here.
  r.e.RunFrames(1);
  EXPECT_EQ(r.input->screenWidth(), 3200);
  EXPECT_EQ(r.input->safeInsets(), (ScreenInsets{0, 150, 0, 0}));
  EXPECT_STREQ(r.input->safeInsetsSource(), "host");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back()["insets"], nlohmann::json::array({0, 150, 0, 0}));
  // Too few numbers, a negative one and no array at all. A script must give all four insets,
  // unlike the console, which takes two.
  for (const char* bad : {R"({"t": 0, "screen": [3200, 1440], "insets": [0, 150]})",
                          R"({"t": 0, "screen": [3200, 1440], "insets": [0, -1, 0, 0]})",
                          R"({"t": 0, "screen": [3200, 1440], "insets": "left"})"}) {
    Rig other;
    std::string why;
    EXPECT_FALSE(other.script->LoadText(bad, "bad.jsonl", why)) << bad;
    EXPECT_NE(why.find("insets"), std::string::npos) << why;
  }
}

}  // namespace
