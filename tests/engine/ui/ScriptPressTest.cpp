/*
 * Plays scripted UI events, given as JSON lines, against a button and checks what the button
 * hears. A rig loads the text into the script player, then RunFrames moves the clock, and events
 * play as their time "t" is reached. The press travels as finger 9, so it can be seen in the Input
 * touches, in the recorder's log and in the click count. Bad lines are refused either while the
 * text is read or when the event plays, and the two paths report their errors in different places.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "UiRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiScriptEvents.h"

using Lines = std::vector<std::string>;

namespace {

// A UI rig with one button, "Jump", that logs its pointer events and counts its clicks. The
// recorder keeps a pointer to log and the listener captures this, so a rig must stay where it was
// built and not be copied or moved.
struct ScriptRig : UiRig {
  ScriptRig() {
    engine::InstallUiScriptEvents(e);
    engine::Button* jump = engine::UiFactory::CreateButton(root(), "Jump", Place({1, 0}, {1, 0}, {-100, 100}, {150, 150}));
    jump->gameObject()->AddComponent<Recorder>()->log = &log;
    jump->onClick.AddListener([this] { ++clicks; });
  }
  // Uses EXPECT because ASSERT macros work only in functions returning void; callers wrap the
  // result in ASSERT_TRUE to stop there.
  bool Load(const std::string& text) {
    std::string err;
    bool ok = script->LoadText(text, "input.jsonl", err);
    EXPECT_TRUE(ok) << err;
    return ok;
  }
  Lines log;
  int clicks = 0;
};

}  // namespace

TEST(ScriptPress, ClickPressesFingerNineAtTheObjectsCentre) {
  ScriptRig rig;
  ASSERT_TRUE(rig.Load("{\"t\":0.5,\"ui\":\"Jump\",\"action\":\"click\"}\n"));
  // At 30 frames a second 14 frames end at 0.467 s, just short of the event's 0.5 s.
  rig.e.RunFrames(14);
  EXPECT_TRUE(rig.log.empty());
  rig.e.RunFrames(1);  // frame 15 ends at 0.5 s: the finger comes down
  EXPECT_EQ(rig.log, (Lines{"Jump down 9"}));
  ASSERT_EQ(engine::Input::touchCount(), 1);
  const engine::Touch t = engine::Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 9);
  // The button's centre on a 1280x720 screen: 100 + 75 canvas units in from the right and up.
  EXPECT_NEAR(t.position.x, 1280 - 175 * 2.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(t.position.y, 175 * 2.0f / 3.0f, 1e-3f);
  // A "click" is a press in one frame and the release in the next, so the finger stays down for a
  // single frame.
  rig.e.RunFrames(1);
  EXPECT_EQ(rig.log, (Lines{"Jump down 9", "Jump up 9", "Jump click 9"}));
  EXPECT_EQ(rig.clicks, 1);
  EXPECT_FALSE(rig.script->failed());
}

TEST(ScriptPress, DownAndUpHoldTheButtonBetween) {
  ScriptRig rig;
  ASSERT_TRUE(rig.Load("{\"t\":0.1,\"ui\":\"Jump\",\"action\":\"down\"}\n{\"t\":1.0,\"ui\":\"Jump\",\"action\":\"up\"}\n"));
  // The press falls in frame 3 (0.1 s) and the release in frame 30 (1.0 s), so frame 10 lies
  // between them and the 20 frames after it reach the release exactly.
  rig.e.RunFrames(10);
  EXPECT_EQ(rig.log, (Lines{"Jump down 9"}));
  EXPECT_EQ(engine::Input::touchCount(), 1) << "held between down and up";
  rig.e.RunFrames(20);
  EXPECT_EQ(rig.log, (Lines{"Jump down 9", "Jump up 9", "Jump click 9"}));
}

TEST(ScriptPress, BadEventsStopTheRunWithAClearMessage) {
  struct Case {
    const char* script;
    bool whenRead;  // refused as the script is read; otherwise when it plays
    // Start of the expected error text; null means the script must play without failing.
    const char* message;
  };
  const Case cases[] = {
      {"{\"t\":0,\"ui\":\"Nope\",\"action\":\"click\"}", false, "input.jsonl:1: no active UI object named 'Nope'"},
      {"{\"t\":0,\"ui\":\"Jump\",\"action\":\"tap\"}", true, "input.jsonl:1: \"action\" must be \"down\", \"up\" or \"click\""},
      {"{\"t\":0,\"ui\":\"Jump\",\"acton\":\"click\"}", true, "input.jsonl:1: unknown field 'acton' in a ui event"},
      {"{\"t\":0,\"ui\":\"Jump\",\"action\":\"up\"}", false,
       "input.jsonl:1: ui \"up\" on 'Jump' while finger 9 is not down"},
      {"{\"t\":0,\"ui\":\"Jump\",\"action\":\"down\"}\n{\"t\":0.1,\"ui\":\"Jump\",\"action\":\"down\"}", false,
       "input.jsonl:2: ui \"down\" on 'Jump' while finger 9 is still down"},
      {"{\"t\":0,\"ui\":7}", true, "input.jsonl:1: \"ui\" must name a UI object"},
      {"{\"t\":0,\"ui\":\"Canvas/Jump\",\"action\":\"click\"}", false, nullptr},  // a path works too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRig rig;
    std::string error;
    const bool loaded = rig.script->LoadText(c.script, "input.jsonl", error);
    if (c.whenRead) {
      EXPECT_FALSE(loaded);
      // rfind with position 0 matches only at the start, so the message may go on after the
      // expected part.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
      continue;
    }
    ASSERT_TRUE(loaded) << error;
    // Six frames are 0.2 s, enough for the second "down" at 0.1 s to play and fail.
    rig.e.RunFrames(6);
    if (!c.message) {
      EXPECT_FALSE(rig.script->failed()) << rig.script->error();
      continue;
    }
    ASSERT_TRUE(rig.script->failed());
    EXPECT_EQ(rig.script->error().rfind(c.message, 0), 0u) << rig.script->error();
  }
}

// With no input module the press goes straight to the event system, still as finger 9.
TEST(ScriptPress, WorksWithoutAnInputModule) {
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  auto* script = e.AddModule<engine::ScriptPlayer>(e);
  auto* ui = e.AddModule<engine::UiModule>(e);
  engine::InstallUiScriptEvents(e);
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas(e.scene(), "Canvas");
  engine::Button* b = engine::UiFactory::CreateButton(canvas->gameObject(), "Start", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}));
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  std::string err;
  // The event has no "action" and still presses and releases: leaving it out means a click.
  ASSERT_TRUE(script->LoadText("{\"t\":0,\"ui\":\"Start\"}", "s", err)) << err;
  e.RunFrames(1);
  // There are no Input touches to look at here, so the held finger is read from the event system.
  ASSERT_NE(ui->events().GetPointer(9), nullptr);
  EXPECT_TRUE(ui->events().GetPointer(9)->pressed);
  e.RunFrames(2);
  EXPECT_EQ(clicks, 1);
}
