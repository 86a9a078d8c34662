/*
 * Tests keyboard, mouse and touch input from the queue or a script up to the static Input calls
 * that game code reads. InputRig builds an engine with a fixed time step, so each test can say on
 * which frame an event lands and what an axis reads there. Events are queued or loaded first, then
 * frames are run, then Input is asked; its answers hold until the next frame. When several changes
 * to one key or finger arrive together, the later ones are held back so that each edge is seen for
 * a frame. The rest covers refused script lines, the screen size and key names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/Screen.h"

using engine::Input;
using engine::InputModule;
using engine::KeyCode;
using engine::TouchPhase;

namespace {

// A headless engine with a script player in front of the input module, as the app sets them up.
struct InputRig {
  // The script player is added before the input module so that a line's events are queued by the
  // time the input module handles the same frame. The tests count on this: with a step of 0.1 s, a
  // line at t = 0.1 shows in the first frame and one at t = 0.2 in the second.
  explicit InputRig(float dt = 1.0f / 30.0f) : e(engine::EngineConfig{true, dt, 1, ""}) {
    script = e.AddModule<engine::ScriptPlayer>(e);
    input = e.AddModule<InputModule>(e);
  }
  // A refused script marks the test as failed but does not stop it; the result lets a caller stop
  // if it needs to.
  bool Script(const std::string& text) {
    std::string err;
    bool ok = script->LoadText(text, "test.jsonl", err);
    EXPECT_TRUE(ok) << err;
    return ok;
  }
  engine::Engine e;
  engine::ScriptPlayer* script;
  InputModule* input;
};

// ---- axes ----

struct AxisStep {
  // A change of key state stays in force in the later steps until another step undoes it.
  std::vector<std::pair<KeyCode, bool>> keys;  // queued before the frames
  int frames;
  float horizontal;  // expected "Horizontal" after the frames
};

// The steps of a case run one after another on the same rig, so each expected value starts from
// where the step before ended.
struct AxisCase {
  const char* name;
  std::vector<AxisStep> steps;
};

// At 30 fps an axis moves 3 units/s x 1/30 s = 0.1 per frame.
TEST(InputAxes, SmoothingReleaseAndReversal) {
  // In the reversal case the axis stands at 0.5 when D goes up and A goes down. It drops to 0
  // first and then takes its step, giving -0.1 and not 0.4; two more frames make -0.3. With both
  // keys held the target is 0 and there is no snap: 0.5 falls by 0.1 per frame to 0.3. A plain
  // release also glides, from -0.4 to -0.2 in two frames.
  const std::vector<AxisCase> cases = {
      {"rises 0.1 per frame to 1 and stays", {{{{KeyCode::D, true}}, 1, 0.1f}, {{}, 4, 0.5f}, {{}, 10, 1.0f}}},
      {"falls back to 0 on release", {{{{KeyCode::D, true}}, 10, 1.0f}, {{{KeyCode::D, false}}, 3, 0.7f}, {{}, 20, 0.0f}}},
      {"reversal snaps through zero",
       {{{{KeyCode::D, true}}, 5, 0.5f}, {{{KeyCode::D, false}, {KeyCode::A, true}}, 1, -0.1f}, {{}, 2, -0.3f}}},
      {"opposite keys together cancel", {{{{KeyCode::D, true}}, 5, 0.5f}, {{{KeyCode::A, true}}, 2, 0.3f}}},
      {"arrows drive the same axis", {{{{KeyCode::LeftArrow, true}}, 3, -0.3f}}},
      {"releasing mid-fall towards the other side does not snap",
       {{{{KeyCode::A, true}}, 4, -0.4f}, {{{KeyCode::A, false}}, 2, -0.2f}}},
  };
  for (const AxisCase& c : cases) {
    // A new rig for each case starts the axis at 0 with no key held.
    InputRig r;
    int step = 0;
    for (const AxisStep& s : c.steps) {
      for (auto& [k, down] : s.keys) r.input->QueueKey(k, down);
      r.e.RunFrames(s.frames);
      EXPECT_NEAR(Input::GetAxis("Horizontal"), s.horizontal, 1e-5f) << c.name << ", step " << step;
      ++step;
    }
  }
}

TEST(InputAxes, RawAxisAndVerticalKeys) {
  InputRig r;
  r.input->QueueKey(KeyCode::W, true);
  r.e.Frame();
  // The raw axis jumps straight to the target, while the smoothed one has made only its first step
  // of 0.1.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.1f, 1e-6f);
  r.input->QueueKey(KeyCode::DownArrow, true);
  r.e.Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "W and the down arrow cancel";
}

TEST(InputAxes, KeepMovingWhileTheGameIsPaused) {
  InputRig r;
  // Scaled time stands still from here on, so an axis driven by it would stay at 0; three unscaled
  // steps of 0.1 give 0.3.
  engine::Time::SetTimeScale(0.0f);
  r.input->QueueKey(KeyCode::D, true);
  r.e.RunFrames(3);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f) << "axes run on unscaled time, so menus can read them";
}

TEST(InputAxes, UnknownAxisReadsZeroAndLogsOnce) {
  InputRig r;
  // Capture must be on before the first read, because the second read is expected to log nothing.
  engine::Log::StartCapture();
  EXPECT_EQ(Input::GetAxis("Fire1"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Fire1"), 0.0f);
  auto lines = engine::Log::CapturedLines();
  engine::Log::StopCapture();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].message.find("Fire1"), std::string::npos);
}

// ---- key edges ----

struct EdgeFrame {
  bool down, held, up;
};

// Runs one frame per entry and compares all three key states after it. Events must be queued
// before the call, and the key's state carries over to the next call on the same rig, so a press
// and its release can be checked in two calls.
void ExpectEdges(InputRig& r, KeyCode k, const std::vector<EdgeFrame>& frames, const char* what) {
  for (size_t i = 0; i < frames.size(); ++i) {
    r.e.Frame();
    EXPECT_EQ(Input::GetKeyDown(k), frames[i].down) << what << ", frame " << i + 1;
    EXPECT_EQ(Input::GetKey(k), frames[i].held) << what << ", frame " << i + 1;
    EXPECT_EQ(Input::GetKeyUp(k), frames[i].up) << what << ", frame " << i + 1;
  }
}

TEST(InputKeys, EdgesLastExactlyOneFrame) {
  {
    InputRig r;
    r.input->QueueKey(KeyCode::Space, true);
    ExpectEdges(r, KeyCode::Space, {{true, true, false}, {false, true, false}}, "press");
    r.input->QueueKey(KeyCode::Space, false);
    ExpectEdges(r, KeyCode::Space, {{false, false, true}, {false, false, false}}, "release");
  }
  {
    InputRig r;
    r.input->QueueKey(KeyCode::Space, true);
    r.input->QueueKey(KeyCode::Space, false);
    ExpectEdges(r, KeyCode::Space, {{true, true, false}, {false, false, true}, {false, false, false}},
                "a tap shorter than a frame shows both edges, one frame each");
  }
  {
    InputRig r;
    // Four changes are queued before a single frame runs. Each takes a frame of its own, so the
    // pattern is down, up, down, up and then idle; merging them would lose the second tap.
    for (int i = 0; i < 2; ++i) {
      r.input->QueueKey(KeyCode::LeftShift, true);
      r.input->QueueKey(KeyCode::LeftShift, false);
    }
    ExpectEdges(r, KeyCode::LeftShift,
                {{true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}, {false, false, false}},
                "a double tap within one frame keeps its order");
  }
  {
    InputRig r;
    r.input->QueueKey(KeyCode::Escape, true);
    // Uses up the frame with the real down edge, so only the repeat is left to be looked at.
    r.e.Frame();
    r.input->QueueKey(KeyCode::Escape, true);  // key repeat from the platform
    ExpectEdges(r, KeyCode::Escape, {{false, true, false}}, "a repeat while held is no new edge");
  }
}

TEST(InputKeys, ScriptedKeysLandOnTheirFrame) {
  // At 0.1 s per frame, the lines at 0.2 and 0.3 belong to frames 2 and 3. The two lines at 0.3
  // concern different keys, so neither has to wait for the other.
  InputRig r(0.1f);
  r.Script(R"({"t":0.2,"key":"space","down":true}
{"t":0.3,"key":"Left Shift","down":true}
{"t":0.3,"key":"space","down":false})");
  r.e.Frame();
  EXPECT_FALSE(Input::GetKey("space"));
  r.e.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  r.e.Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown("left shift"));
  // Left shift is held by now, although space has just been released.
  EXPECT_TRUE(Input::anyKey());
}

// ---- mouse ----

TEST(InputMouse, AxesFromPointerDeltaAndWheel) {
  // Mouse axes are the pointer's movement times 0.1: 12 + 3 gives 1.5, and -5 gives -0.5. The axis
  // reports the full movement even where the pointer is stopped at the edge: y would be -5 and
  // stays 0. A wheel step of 2 reads 0.2 in the same way.
  InputRig r(0.1f);
  r.Script(R"({"t":0.1,"mouse":{"dx":12,"dy":-5}}
{"t":0.1,"mouse":{"dx":3,"dy":0}}
{"t":0.2,"mouse":{"wheel":2}}
{"t":0.3,"mouse":{"x":0.5,"y":0.25}})");
  r.e.Frame();
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.5f, 1e-6f) << "two moves in one frame add up";
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-6f) << "y is positive upwards";
  EXPECT_EQ(Input::mousePosition(), glm::vec3(15.0f, 0.0f, 0.0f)) << "the pointer stays on the screen";
  r.e.Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "a delta lasts one frame";
  EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6f);
  r.e.Frame();
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(640.0f, 180.0f, 0.0f)) << "fractions of a 1280x720 screen";
  // Placing the pointer by fractions counts as movement too, from x = 15 to x = 640.
  EXPECT_NEAR(Input::GetAxis("Mouse X"), (640.0f - 15.0f) * 0.1f, 1e-4f);
}

TEST(InputMouse, ButtonsHaveEdges) {
  InputRig r(0.1f);
  r.Script(R"({"t":0.1,"mouse":{"button":0,"down":true}}
{"t":0.3,"mouse":{"button":0,"down":false}})");
  // Frame 1 has the press, frame 2 no event at all, and frame 3 the release, so the middle frame
  // shows the button held without an edge.
  r.e.Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  r.e.Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  r.e.Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0) << "outside touch mode the mouse is no finger";
}

TEST(InputMouse, TouchModeMakesTheMouseFingerZero) {
  InputRig r(0.1f);
  // Switched on before the first press, so the whole press is followed as a finger from its
  // beginning.
  r.input->SetTouchMode(true);
  r.Script(R"({"t":0.1,"mouse":{"x":0.5,"y":0.5,"button":0,"down":true}}
{"t":0.2,"mouse":{"dx":20,"dy":10}}
{"t":0.4,"mouse":{"button":0,"down":false}})");
  // The press places the pointer at (640, 360), yet a finger that has just begun reports no
  // movement. The move then gives (20, 10). No line falls on the third frame, which makes the
  // finger stationary, and the release on the fourth adds no movement.
  std::vector<std::pair<TouchPhase, glm::vec2>> expected = {
      {TouchPhase::Began, {0, 0}}, {TouchPhase::Moved, {20, 10}}, {TouchPhase::Stationary, {0, 0}}, {TouchPhase::Ended, {0, 0}}};
  for (size_t i = 0; i < expected.size(); ++i) {
    r.e.Frame();
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << i + 1;
    engine::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, expected[i].first) << "frame " << i + 1;
    EXPECT_EQ(t.deltaPosition, expected[i].second) << "frame " << i + 1;
  }
  // The finger still counts in the frame of its end, so its last place can be read: 640 + 20 and
  // 360 + 10.
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(660.0f, 370.0f));
  r.e.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// ---- touches ----

TEST(InputTouch, ScriptedFingerGoesThroughEveryPhaseWithItsDeltas) {
  InputRig r(0.1f);
  // The id 3 is kept as written in the script. Fractions are scaled by 1280x720: x = 0.25 is 320,
  // y = 0.5 is 360, and the end at y = 0.75 is 540, which is 180 above the last place. Nothing is
  // written for t = 0.3, so that frame has to come out as stationary.
  r.Script(R"({"t":0.1,"finger":3,"phase":"began","x":0.25,"y":0.5}
{"t":0.2,"finger":3,"phase":"moved","x":0.5,"y":0.5}
{"t":0.4,"finger":3,"phase":"ended","x":0.5,"y":0.75})");
  struct Expect {
    TouchPhase phase;
    glm::vec2 position, delta;
  };
  const std::vector<Expect> frames = {
      {TouchPhase::Began, {320, 360}, {0, 0}},
      {TouchPhase::Moved, {640, 360}, {320, 0}},
      {TouchPhase::Stationary, {640, 360}, {0, 0}},
      {TouchPhase::Ended, {640, 540}, {0, 180}},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    r.e.Frame();
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << i + 1;
    engine::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, frames[i].phase) << "frame " << i + 1 << ": " << engine::TouchPhaseName(t.phase);
    EXPECT_EQ(t.position, frames[i].position) << "frame " << i + 1;
    EXPECT_EQ(t.deltaPosition, frames[i].delta) << "frame " << i + 1;
    // rawPosition stays where the finger came down, however far it moves afterwards.
    EXPECT_EQ(t.rawPosition, glm::vec2(320, 360));
  }
  r.e.Frame();
  EXPECT_EQ(Input::touchCount(), 0) << "an ended finger is gone the frame after";
  EXPECT_FALSE(r.script->failed()) << r.script->error();
}

TEST(InputTouch, BeganAndEndedInOneFrameShowOneFrameEach) {
  InputRig r(0.1f);
  // The end gives no place and so takes the last known one. The move goes from x = 128 to x = 256,
  // and its delta of 128 must not be lost when move and end share a frame.
  r.Script(R"({"t":0.1,"finger":0,"phase":"began","x":0.1,"y":0.1}
{"t":0.1,"finger":0,"phase":"moved","x":0.2,"y":0.1}
{"t":0.1,"finger":0,"phase":"ended"})");
  std::vector<TouchPhase> phases;
  std::vector<glm::vec2> deltas;
  // Runs one frame more than there are phases, to catch a finger that stays too long; frames
  // without a touch add nothing to the lists.
  for (int i = 0; i < 3; ++i) {
    r.e.Frame();
    if (Input::touchCount() == 1) {
      phases.push_back(Input::GetTouch(0).phase);
      deltas.push_back(Input::GetTouch(0).deltaPosition);
    }
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}))
      << "the move waits with the end for the frame after the beginning";
  EXPECT_EQ(deltas, (std::vector<glm::vec2>{{0, 0}, {128, 0}})) << "the end carries the move's delta";
}

TEST(InputTouch, DeviceFingersTakeTheLowestFreeIdAndMultiTouchCanBeOff) {
  InputRig r;
  // The device's own ids, such as 9001, are only used to match later events of the same finger.
  // Input shows small ids instead, given out from 0.
  r.input->QueueFinger(InputModule::FingerSource::Device, 9001, TouchPhase::Began, {10, 10});
  r.input->QueueFinger(InputModule::FingerSource::Device, 9002, TouchPhase::Began, {20, 20});
  r.e.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  r.input->QueueFinger(InputModule::FingerSource::Device, 9001, TouchPhase::Ended, {10, 10});
  // The first of these frames shows the finger as ended and the second removes it; only then is id
  // 0 free for 9003.
  r.e.RunFrames(2);
  r.input->QueueFinger(InputModule::FingerSource::Device, 9003, TouchPhase::Began, {30, 30});
  r.e.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "fingers stay in the order they came down";
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed id 0 is reused";
  // Takes effect at once: the count drops from 2 to 1 without another frame.
  Input::SetMultiTouchEnabled(false);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches().size(), 1u);
}

// ---- malformed scripts ----

// Everything a line holds is checked when the script is read, so a bad line late in a script stops
// a short run too; only what depends on the fingers already down waits for the play.
TEST(InputScript, MalformedEventsAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    bool whenRead;
    const char* message;
  };
  // whenRead is false only for the last case: a move is well formed by itself, and whether its
  // finger is down is known only while playing.
  const std::vector<Case> cases = {
      {R"({"t":0,"key":"hyperspace","down":true})", true, "unknown key 'hyperspace'"},
      {R"({"t":0,"key":"w"})", true, "needs \"down\""},
      {R"({"t":0,"key":5,"down":true})", true, "key name"},
      {R"({"t":0,"key":"w","dwon":true})", true, "unknown field 'dwon' in a key event (fields: t, key, down)"},
      {R"({"t":0,"mouse":{"dx":1,"x":0.5,"y":0.5}})", true, "needs both \"dx\" and \"dy\""},
      {R"({"t":0,"mouse":{"button":0}})", true, "both \"button\""},
      {R"({"t":0,"mouse":{"button":4,"down":true}})", true, "0 (left)"},
      {R"({"t":0,"mouse":{"dz":1}})", true, "unknown mouse field 'dz'"},
      {R"({"t":0,"mouse":{}})", true, "must be an object"},
      {R"({"t":0,"mouse":{"dx":1e300}})", true, "\"dx\" must be a number"},
      {R"({"t":0,"mouse":{"wheel":1},"dy":3})", true, "unknown field 'dy' in a mouse event"},
      {R"({"t":0,"finger":0,"phase":"wiggle","x":0,"y":0})", true, "unknown finger phase 'wiggle'"},
      {R"({"t":0,"finger":0,"x":0.5,"y":0.5})", true, "needs \"phase\""},
      {R"({"t":0,"finger":0,"phase":7,"x":0.5,"y":0.5})", true, "needs \"phase\""},
      {R"({"t":0,"finger":0,"phase":"began","x":1.5,"y":0.5})", true, "outside the screen"},
      {R"({"t":0,"finger":0,"phase":"began","x":0.5})", true, "needs \"x\" and \"y\""},
      {R"({"t":0,"finger":0,"phase":"ended","x":"left","y":0.5})", true, "screen fraction"},
      {R"({"t":0,"finger":-1,"phase":"began","x":0.5,"y":0.5})", true, "finger id"},
      {R"({"t":0,"finger":1e20,"phase":"began","x":0.5,"y":0.5})", true, "finger id"},
      {R"({"t":0,"finger":0,"phase":"moved","x":0.5,"y":0.5})", false, "is not down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InputRig r;
    std::string error;
    // Far in the future: a run of two frames never reaches it.
    std::string line = c.line;
    // Swaps the first six characters, {"t":0, for a time of 50 s. Each such case must therefore
    // start with exactly this text, without spaces.
    if (c.whenRead) line.replace(0, 6, "{\"t\":50");
    const bool loaded = r.script->LoadText(std::string("# a comment line\n") + line, "test.jsonl", error);
    if (c.whenRead) {
      EXPECT_FALSE(loaded);
    } else {
      ASSERT_TRUE(loaded) << error;
      r.e.RunFrames(2);
      ASSERT_TRUE(r.script->failed());
      // From here on both kinds of refusal are compared alike; an error found while playing must
      // carry the same file and line prefix as one found while reading.
      error = r.script->error();
    }
    EXPECT_EQ(error.rfind("test.jsonl:2: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(InputScript, FingerThatBeganTwiceIsRejected) {
  InputRig r;
  // Each line is good by itself, so loading succeeds and the second beginning is refused only when
  // the frame plays it.
  r.Script(R"({"t":0,"finger":1,"phase":"began","x":0.5,"y":0.5}
{"t":0,"finger":1,"phase":"began","x":0.5,"y":0.5})");
  r.e.Frame();
  ASSERT_TRUE(r.script->failed());
  EXPECT_NE(r.script->error().find("already down"), std::string::npos) << r.script->error();
}

// ---- without a module and screen size ----

TEST(InputStatics, WithoutAModuleEverythingIsIdleAndTheScreenIsHeadless) {
  // The Input calls take no engine, so a module left over from an earlier test must not answer
  // here. Reads give "nothing pressed" and the default screen size instead of failing.
  engine::Engine e;
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
}

TEST(InputStatics, ScreenSizeScalesScriptFractions) {
  InputRig r;
  // Has to come before the frame that plays the line, since fractions are turned into pixels with
  // the size in force. The y of 1.0 is still on the screen and becomes the full height, 600.
  r.input->SetScreenSize(800, 600);
  EXPECT_EQ(engine::Screen::width(), 800);
  r.Script(R"({"t":0,"finger":0,"phase":"began","x":0.5,"y":1.0})");
  r.e.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(400.0f, 600.0f));
}

TEST(KeyNames, ReadLeniently) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  // Case, spaces and underscores make no difference, and a key can have more than one name. A name
  // that fits no key gives None, and so do an empty name and "shift" without a side.
  const std::vector<Case> cases = {{"w", KeyCode::W},           {"W", KeyCode::W},
                                   {"space", KeyCode::Space},   {"left shift", KeyCode::LeftShift},
                                   {"LeftShift", KeyCode::LeftShift}, {"left_shift", KeyCode::LeftShift},
                                   {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},
                                   {"`", KeyCode::BackQuote},   {"backquote", KeyCode::BackQuote},
                                   {"f11", KeyCode::F11},       {"F1", KeyCode::F1},
                                   {"7", KeyCode::Alpha7},      {"up", KeyCode::UpArrow},
                                   {"f13", KeyCode::None},      {"", KeyCode::None},
                                   {"shift", KeyCode::None}};
  for (const Case& c : cases) EXPECT_EQ(engine::KeyFromName(c.name), c.key) << c.name;
  // Each value from 1 up to Count needs a name that reads back as the same key. A new key whose
  // name is not understood, or is shared with another key, fails here.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
  }
}

}  // namespace
