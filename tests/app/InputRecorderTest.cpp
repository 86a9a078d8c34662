/*
 * Records the input of a running engine to a file of JSON lines, plays that file in a second
 * engine and compares the two frame by frame. Events enter from a script or from a hook that
 * stands in for the window; after each frame the input state and command effects are turned into
 * one text, and the texts must match. Further tests check that scripted kinds have recorder
 * entries, that lines reach the file during the run, and that a scene loaded on the real clock
 * arrives on the same frame in the replay.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/InputRecorder.h"
#include "app/Replay.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"

namespace fs = std::filesystem;

namespace {

using engine::InputModule;
using engine::KeyCode;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::TouchPhase;

// An engine as the program sets it up, in an empty scene with one button and two test commands:
// "tally WORD" notes its word, "tap" presses the w key through the input (a command whose effect
// is input must replay once, not twice).
struct Rig {
  engine::Engine e{engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}};
  engine::ScriptPlayer* script = nullptr;
  InputModule* input = nullptr;
  std::vector<std::string> tally;
  int clicks = 0;
  std::function<void(Rig&, int)> window;  // queues as the window's pump does, in the input phase
  // Not owned, and null in a replaying rig, where Run then skips EndFrame.
  app::InputRecorder* recorder = nullptr;
  // Counts from 0 and is handed to window, so f == 2 in a case means the third frame.
  int frame = 0;

  explicit Rig(bool touch) {
    script = e.AddModule<engine::ScriptPlayer>(e);
    app::App::SetUpEngine(e);
    app::Replay::RegisterLineKinds(e);
    // Fetched after SetUpEngine, since the rig adds no InputModule itself.
    input = e.GetModule<InputModule>();
    input->SetTouchMode(touch);
    // With no window set, nothing is queued here, so a replaying rig gets its input from the
    // recording alone.
    input->SetEventSource([this] {
      if (window) window(*this, frame);
    });
    // Args{1, 1} allows exactly one word; one case relies on a bare "tally" being refused.
    e.console().Register("tally", "notes a word", engine::Console::Args{1, 1}, [this](const std::vector<std::string>& a) {
      tally.push_back(a[0]);
      return engine::Console::Result{true, ""};
    });
    e.console().Register("tap", "presses w", [this](const std::vector<std::string>&) {
      // Queues the opposite of the key's present state, so a tap played twice would undo itself
      // instead of going unnoticed.
      input->QueueKey(KeyCode::W, !input->GetKey(KeyCode::W));
      return engine::Console::Result{true, ""};
    });
    e.LoadScene("Empty");
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas(e.scene(), "Canvas");
    engine::Button* b = engine::UiFactory::CreateButton(
        canvas->gameObject(), "pressMe",
        engine::UiPlacement{glm::vec2(0.25f, 0.75f), glm::vec2(0.25f, 0.75f), glm::vec2(0.0f), glm::vec2(200.0f, 100.0f)});
    b->onClick.AddListener([this] { ++clicks; });
  }

  // Everything the input and the commands left this frame, floats to the bit.
  std::string Consumed() const {
    std::ostringstream o;
    o << std::hexfloat;
    // Starts at 1, leaving out the key code with value 0. Idle keys print nothing; the others
    // print held, down and up as digits, so a key pressed this frame and still held reads 110.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
      auto key = static_cast<KeyCode>(k);
      if (input->GetKey(key) || input->GetKeyDown(key) || input->GetKeyUp(key))
        o << "k" << k << input->GetKey(key) << input->GetKeyDown(key) << input->GetKeyUp(key) << " ";
    }
    for (int b = 0; b < 3; ++b)
      o << "b" << input->GetMouseButton(b) << input->GetMouseButtonDown(b) << input->GetMouseButtonUp(b);
    o << " m" << input->mousePosition().x << "," << input->mousePosition().y << " d" << input->mouseDelta().x << ","
      << input->mouseDelta().y << " w" << input->mouseWheel() << " h" << input->GetAxis("Horizontal") << " v"
      << input->GetAxis("Vertical") << " s" << input->screenWidth() << "x" << input->screenHeight();
    // The finger's id and its place in the list are part of the text, so the replay must number
    // and order the fingers as the first run did.
    for (const engine::Touch& t : input->touches())
      o << " f" << t.fingerId << ":" << static_cast<int>(t.phase) << "@" << t.position.x << "," << t.position.y << "+"
        << t.deltaPosition.x << "," << t.deltaPosition.y;
    o << " p" << input->gamepadConnected();
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) o << "," << input->GetGamepadAxis(static_cast<GamepadAxis>(a));
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
      o << input->GetGamepadButton(static_cast<GamepadButton>(b)) << input->GetGamepadButtonDown(static_cast<GamepadButton>(b));
    // tally and clicks are never cleared, so one command or press too many or too few shows in
    // that frame and in all later ones.
    for (const std::string& w : tally) o << " c" << w;
    o << " clicks" << clicks;
    return o.str();
  }

  // Plays the given number of frames and returns one text per frame. EndFrame must follow Frame,
  // because it closes the frame whose events have just been consumed. A script error is reported
  // without stopping the run.
  std::vector<std::string> Run(int frames) {
    std::vector<std::string> seen;
    for (frame = 0; frame < frames; ++frame) {
      e.Frame();
      EXPECT_FALSE(script->failed()) << script->error();
      if (recorder) recorder->EndFrame();
      seen.push_back(Consumed());
    }
    return seen;
  }
};

// Leaves out blank lines and those starting with '#'; a damaged line makes parse throw.
std::vector<nlohmann::json> Lines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(nlohmann::json::parse(line));
  return out;
}

// Looks at top-level keys only, so a name nested deeper in a line does not count.
int OfKind(const std::vector<nlohmann::json>& lines, const std::string& kind) {
  int n = 0;
  for (const auto& l : lines) n += l.contains(kind) ? 1 : 0;
  return n;
}

// The process id in the folder's name keeps test processes running at the same time out of each
// other's files.
class InputRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak-recorder-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Each kind of event, from a script or as the window queues it, recorded and played back in a
// fresh engine: every frame the input holds the same keys, buttons, pointer, wheel, fingers and
// screen, and the same commands and presses ran, no more and no fewer.
TEST_F(InputRecorderTest, EveryKindOfEventRoundTrips) {
  // Script and window may both feed one case. A count of 0 in recorded demands that no line of
  // that kind was written, as when a command's key press must not be recorded beside the command.
  struct Case {
    const char* name;
    std::string script;
    std::function<void(Rig&, int)> window;
    std::vector<std::pair<std::string, int>> recorded;  // kind, lines of it in the recording
    bool touch = false;
  };
  const std::vector<Case> cases = {
      {"scripted keys, two edges of one key in a frame",
       R"({"t":0.1,"key":"w","down":true}
{"t":0.2,"key":"space","down":true}
{"t":0.2,"key":"space","down":false}
{"t":0.3,"key":"w","down":false})",
       nullptr, {{"key", 4}}},
      {"keys from the window",
       "",
       [](Rig& r, int f) {
         if (f == 2) r.input->QueueKey(KeyCode::LeftShift, true), r.input->QueueKey(KeyCode::D, true);
         if (f == 5) r.input->QueueKey(KeyCode::LeftShift, false), r.input->QueueKey(KeyCode::D, false);
       },
       {{"key", 4}}},
      {"scripted pointer moves by and to",
       R"({"t":0.1,"mouse":{"dx":12.5,"dy":-3}}
{"t":0.2,"mouse":{"x":0.3,"y":0.7}}
{"t":0.2,"mouse":{"x":0.31,"y":0.69}})",
       nullptr, {{"mouse", 3}}},
      {"window pointer with a delta that is not the distance moved, off the screen's edge",
       "",
       [](Rig& r, int f) {
         if (f == 1) r.input->QueueMousePosition({333.5f, 222.25f}, {7.0f, -3.0f});
         // 0.1f and 0.2f have no exact binary form, so the file must keep enough digits to give
         // back the same floats.
         if (f == 3) r.input->QueueMousePosition({1500.0f, -20.0f}, {0.1f, 0.2f});
       },
       {{"mouse", 2}}},
      {"buttons and a fractional wheel",
       R"({"t":0.1,"mouse":{"button":1,"down":true}}
{"t":0.15,"mouse":{"wheel":0.37}}
{"t":0.2,"mouse":{"button":1,"down":false}})",
       [](Rig& r, int f) {
         // At 1/30 s a frame the script's 0.15 s also falls in the fifth frame, index 4. The two
         // wheel moves stay separate lines: with the button's two edges they make the four
         // expected.
         if (f == 4) r.input->QueueMouseWheel(-1.25f);
       },
       {{"mouse", 4}}},
      {"scripted fingers",
       R"({"t":0.1,"finger":2,"phase":"began","x":0.2,"y":0.3}
{"t":0.2,"finger":2,"phase":"moved","x":0.25,"y":0.35}
{"t":0.2,"finger":5,"phase":"began","x":0.8,"y":0.5}
{"t":0.3,"finger":2,"phase":"ended"}
{"t":0.3,"finger":5,"phase":"cancelled"})",
       nullptr, {{"finger", 5}}},
      {"device fingers with the device's own ids",
       "",
       [](Rig& r, int f) {
         using S = InputModule::FingerSource;
         if (f == 1) r.input->QueueFinger(S::Device, 90001, TouchPhase::Began, {100.0f, 100.0f});
         if (f == 2) r.input->QueueFinger(S::Device, 90002, TouchPhase::Began, {900.0f, 400.0f});
         if (f == 3) r.input->QueueFinger(S::Device, 90001, TouchPhase::Moved, {140.5f, 90.0f});
         if (f == 4) r.input->QueueFinger(S::Device, 90001, TouchPhase::Ended, {140.5f, 90.0f});
         // Comes down after 90001 has lifted and while 90002 is still held, so the id given out
         // after a lift is compared too.
         if (f == 6) r.input->QueueFinger(S::Device, 90003, TouchPhase::Began, {50.0f, 60.0f});
       },
       {{"finger", 5}}},
      {"device fingers around a scripted one, one lifting in the frame another comes down",
       R"({"t":0.05,"finger":0,"phase":"began","x":0.5,"y":0.5}
{"t":0.4,"finger":0,"phase":"ended"})",
       [](Rig& r, int f) {
         using S = InputModule::FingerSource;
         if (f == 2) r.input->QueueFinger(S::Device, 777, TouchPhase::Began, {100.0f, 100.0f});
         if (f == 4) r.input->QueueFinger(S::Device, 777, TouchPhase::Ended, {100.0f, 100.0f});
         // Queued after the lift of 777 in the same frame, while the scripted finger 0 is still
         // down; the replay has to keep that order. Two scripted lines and four from the device
         // make six.
         if (f == 4) r.input->QueueFinger(S::Device, 888, TouchPhase::Began, {300.0f, 200.0f});
         if (f == 7) r.input->QueueFinger(S::Device, 888, TouchPhase::Ended, {300.0f, 200.0f});
       },
       {{"finger", 6}}},
      {"touch mode: the mouse is finger 0",
       R"({"t":0.1,"mouse":{"x":0.1,"y":0.2}}
{"t":0.1,"mouse":{"button":0,"down":true}}
{"t":0.2,"mouse":{"dx":30,"dy":10}}
{"t":0.3,"mouse":{"button":0,"down":false}})",
       nullptr, {{"mouse", 4}, {"finger", 0}}, true},
      {"the window resized",
       "",
       [](Rig& r, int f) {
         if (f == 3) r.input->SetScreenSize(1920, 1080);
         // Lies inside the new 1920x1080 size, one frame after the resize.
         if (f == 4) r.input->QueueMousePosition({1900.0f, 1000.0f}, {5.0f, 5.0f});
       },
       {{"screen", 1}, {"mouse", 1}}},
      {"scripted pad buttons and sticks",
       R"({"t":0.1,"pad":"a","down":true}
{"t":0.1,"pad":"leftx","value":-0.5}
{"t":0.2,"pad":"righttrigger","value":0.75}
{"t":0.3,"pad":"a","down":false})",
       nullptr, {{"pad", 4}}},
      {"a pad plugged into the window",
       "",
       [](Rig& r, int f) {
         // Connecting adds no pad line of its own: the three expected are the press, the axis and
         // the release. The connected flag is compared all the same.
         if (f == 2) r.input->SetGamepadConnected(true), r.input->QueueGamepadButton(GamepadButton::Y, true);
         if (f == 4) r.input->QueueGamepadAxis(GamepadAxis::RightX, 0.25f);
         if (f == 5) r.input->QueueGamepadButton(GamepadButton::Y, false);
       },
       {{"pad", 3}}},
      {"commands, scripted and typed; one whose effect is a key press",
       R"({"t":0.1,"cmd":"tally scripted"}
{"t":0.2,"cmd":"tap"})",
       [](Rig& r, int f) {
         // Typed straight into the console, not scripted, yet it gets a cmd line like the two from
         // the script.
         if (f == 4) r.e.console().Execute("tally typed");
         if (f == 5) r.e.console().Execute("tally");  // refused: a wrong count is no command
       },
       {{"cmd", 3}, {"key", 0}}},
      {"a press of a named UI object",
       R"({"t":0.1,"ui":"pressMe","action":"click"}
{"t":0.3,"ui":"pressMe","action":"down"}
{"t":0.4,"ui":"pressMe","action":"up"})",
       nullptr, {{"ui", 3}, {"finger", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "case.jsonl";
    std::vector<std::string> original;
    {
      // In a block of its own, so the first engine and its recorder are gone before the replay
      // begins.
      Rig a(c.touch);
      std::string err;
      if (!c.script.empty()) {
        ASSERT_TRUE(a.script->LoadText(c.script, "case", err)) << err;
      }
      a.window = c.window;
      app::InputRecorder rec;
      ASSERT_TRUE(rec.Open(file.string(), err)) << err;
      rec.Start(a.e, a.script, {{"case", c.name}}, 0);
      a.recorder = &rec;
      // 16 frames of 1/30 s last about 0.53 s, past the latest scripted time of 0.4 s and the last
      // window event at index 7.
      original = a.Run(16);
      ASSERT_TRUE(rec.Finish(err)) << err;
    }
    const auto lines = Lines(file);
    for (const auto& [kind, count] : c.recorded) EXPECT_EQ(OfKind(lines, kind), count) << kind;
    ASSERT_EQ(OfKind(lines, "end"), 1);

    // Touch mode is passed again, because this test loads the lines without applying the header's
    // set-up.
    Rig b(c.touch);
    std::string err;
    ASSERT_TRUE(b.script->LoadFile(file.string(), err)) << err;
    const auto replayed = b.Run(16);
    for (size_t f = 0; f < original.size(); ++f) EXPECT_EQ(replayed[f], original[f]) << "frame " << f + 1;
    // If no event arrived, all frames would read the same and the comparison above would pass for
    // nothing.
    EXPECT_GT(std::set<std::string>(original.begin(), original.end()).size(), 1u) << "the case consumed nothing";
  }
}

// A kind of scripted input the recorder has no entry for would replay only by luck.
TEST_F(InputRecorderTest, EveryScriptedKindHasAnEntry) {
  Rig r(false);
  // "cmd" is added by hand; the others come from the engine's own table, so a newly registered
  // kind fails here until Kinds() names it.
  std::vector<std::string> kinds = {"cmd"};
  for (const auto& [name, kind] : r.e.scriptEvents()) kinds.push_back(name);
  for (const std::string& k : kinds) {
    bool found = false;
    for (const auto& entry : app::InputRecorder::Kinds()) found = found || k == entry.name;
    EXPECT_TRUE(found) << "no recorder entry for the scripted kind '" << k << "'";
  }
}

// What a run recorded before it died stays in the file: lines reach it frame by frame.
TEST_F(InputRecorderTest, LinesReachTheFileEveryFrame) {
  const fs::path file = dir_ / "live.jsonl";
  Rig a(false);
  std::string err;
  ASSERT_TRUE(a.script->LoadText(R"({"t":0.05,"key":"w","down":true})", "live", err)) << err;
  app::InputRecorder rec;
  ASSERT_TRUE(rec.Open(file.string(), err)) << err;
  rec.Start(a.e, a.script, {{"case", "live"}}, 2);
  a.recorder = &rec;
  a.Run(4);
  // Read while the recorder is still open and Finish has not been called, which is also why no end
  // line is expected.
  const auto lines = Lines(file);
  EXPECT_EQ(OfKind(lines, "key"), 1);
  EXPECT_EQ(OfKind(lines, "state"), 2);  // frames 2 and 4
  EXPECT_EQ(OfKind(lines, "end"), 0);
}

}  // namespace

namespace {

// On the real clock a scene's background work ends when it ends; the recording keeps the frame,
// and the replay, whose frames come much faster, waits for that frame before the scene comes in.
TEST_F(InputRecorderTest, SceneLoadsOnTheRealClockComeOnTheirRecordedFrames) {
  // Both engines must register the same scene. Its only job sleeps 150 ms, so the load spans
  // several frames on the real clock.
  auto slowScene = [](engine::Engine& e) {
    e.RegisterScene("Slow", {[] {
                               return std::vector<engine::SceneJob>{
                                   {"bake", [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }}};
                             },
                             nullptr});
  };
  const fs::path file = dir_ / "clock.jsonl";
  int recordedAt = -1;
  {
    engine::Engine a(engine::EngineConfig{false, 0.0f, 1, ""});
    auto* script = a.AddModule<engine::ScriptPlayer>(a);
    app::Replay::RegisterLineKinds(a);
    slowScene(a);
    app::InputRecorder rec;
    std::string err;
    ASSERT_TRUE(rec.Open(file.string(), err)) << err;
    // Unlike the bare headers above, this one is read back by ReadHeader. dt is null because the
    // run has no fixed step.
    rec.Start(a, script,
              {{"version", "test"}, {"seed", 1}, {"scene", "Empty"}, {"dt", nullptr}, {"touch", false},
               {"screen", {1280, 720}}, {"prefs", nlohmann::json::object()}, {"host", "none"}},
              0);
    a.LoadSceneAsync("Slow");
    for (int f = 1; f <= 40; ++f) {
      // With at least 10 ms a frame the job ends by about frame 15, and 40 frames last at least
      // 400 ms, which leaves room on a slow machine.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      a.Frame();
      rec.EndFrame();
      if (recordedAt < 0 && a.sceneName() == "Slow") recordedAt = f;
    }
    ASSERT_TRUE(rec.Finish(err)) << err;
  }
  ASSERT_GT(recordedAt, 2) << "the job took several frames";
  ASSERT_LT(recordedAt, 40);
  EXPECT_EQ(OfKind(Lines(file), "loaded"), 1);
  // Without a fixed step each frame's own time has to be recorded, one line per frame.
  EXPECT_EQ(OfKind(Lines(file), "dt"), 40);

  engine::Engine b(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  auto* script = b.AddModule<engine::ScriptPlayer>(b);
  app::Replay::RegisterLineKinds(b);
  slowScene(b);
  app::Replay replay;
  std::string err;
  ASSERT_TRUE(replay.ReadHeader(file.string(), err)) << err;
  ASSERT_TRUE(replay.isRecording());
  ASSERT_TRUE(script->LoadFile(file.string(), err)) << err;
  replay.Collect(*script);
  // Must come before LoadSceneAsync, so that the load is already held to its recorded frame when
  // it starts.
  replay.FollowLoads(b);
  b.LoadSceneAsync("Slow");
  int replayedAt = -1;
  for (int f = 1; f <= 40; ++f) {
    // f counts from 1 and FrameTime from 0. The recorded time is passed in place of the fixed step
    // in the config.
    b.Frame(*replay.FrameTime(f - 1));
    if (replayedAt < 0 && b.sceneName() == "Slow") replayedAt = f;
  }
  EXPECT_EQ(replayedAt, recordedAt);
}

}  // namespace
