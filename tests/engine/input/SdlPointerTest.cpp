#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlPointer.h"

using engine::InputModule;
using engine::SdlPointer;
using engine::TouchPhase;

namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = x;
  ev.tfinger.y = y;
  return ev;
}

// SDL's finger fraction of a window pixel, as SDL's Android and X11 glue compute it.
float Fraction(int pixel, int side) { return static_cast<float>(pixel) / static_cast<float>(side - 1); }

struct Window {
  const char* name;
  glm::ivec2 window, drawable;
};
const Window kWindows[] = {
    {"phone 2400x1080", {2400, 1080}, {2400, 1080}},
    {"phone 1600x720", {1600, 720}, {1600, 720}},
    {"high density desktop", {1280, 720}, {2560, 1440}},
    {"tablet 2048x1536", {2048, 1536}, {2048, 1536}},
};

// A finger on a window pixel lands where the desktop touch mode's mouse on that pixel does: the
// corners, the middle and a pixel off the middle, on every window.
TEST(SdlPointer, AFingerOnAPixelLandsWhereTheMouseOnThatPixelDoes) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.name);
    const glm::ivec2 last = w.window - 1;
    const glm::ivec2 pixels[] = {{0, 0}, last, {0, last.y}, {last.x, 0}, w.window / 2, {w.window.x / 3 + 1, 7}};
    for (glm::ivec2 px : pixels) {
      const glm::vec2 mouse = SdlPointer::MouseToScreen(static_cast<float>(px.x), static_cast<float>(px.y), w.window, w.drawable);
      const glm::vec2 finger = SdlPointer::FingerToScreen(Fraction(px.x, w.window.x), Fraction(px.y, w.window.y),
                                                          w.window, w.drawable);
      EXPECT_NEAR(finger.x, mouse.x, 0.01f) << px.x << "," << px.y;
      EXPECT_NEAR(finger.y, mouse.y, 0.01f) << px.x << "," << px.y;
      // Never off the drawable, y up.
      EXPECT_GE(finger.x, 0.0f);
      EXPECT_LE(finger.x, static_cast<float>(w.drawable.x));
      EXPECT_GE(finger.y, 0.0f);
      EXPECT_LE(finger.y, static_cast<float>(w.drawable.y));
    }
    // The top of the window is the top of the screen.
    EXPECT_GT(SdlPointer::FingerToScreen(0.5f, 0.0f, w.window, w.drawable).y,
              SdlPointer::FingerToScreen(0.5f, 1.0f, w.window, w.drawable).y);
  }
}

// SDL finger events as a phone sends them: two fingers down, moving and lifting in one stream.
// They reach the input module as device fingers with the lowest free ids, at the mapped pixels, and
// a recording of them writes fractions that a script plays back to the same pixels.
TEST(SdlPointer, SyntheticFingerEventsBecomeDeviceTouchesThatARecordingReplays) {
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  auto* script = e.AddModule<engine::ScriptPlayer>(e);
  auto* input = e.AddModule<InputModule>(e);
  const glm::ivec2 win(2400, 1080);
  input->SetScreenSize(win.x, win.y);
  std::vector<nlohmann::json> recorded;
  input->onQueued = [&](const char* kind, const nlohmann::json& j) {
    if (std::string(kind) == "finger") recorded.push_back(j);
  };
  std::vector<SDL_Event> frame1 = {Finger(SDL_FINGERDOWN, 9001, Fraction(300, 2400), Fraction(900, 1080)),
                                   Finger(SDL_FINGERDOWN, 77, Fraction(2000, 2400), Fraction(200, 1080))};
  input->SetEventSource([&] {
    for (const SDL_Event& ev : frame1) EXPECT_TRUE(SdlPointer::QueueFinger(*input, ev, win, win));
    frame1.clear();
  });
  e.RunFrames(1);
  ASSERT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->GetTouch(0).fingerId, 0);
  EXPECT_EQ(input->GetTouch(1).fingerId, 1);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(input->GetTouch(0).position.x, 300.0f, 0.01f);
  EXPECT_NEAR(input->GetTouch(0).position.y, 1080.0f - 900.0f, 0.01f);
  EXPECT_NEAR(input->GetTouch(1).position.x, 2000.0f, 0.01f);
  EXPECT_NEAR(input->GetTouch(1).position.y, 1080.0f - 200.0f, 0.01f);

  std::vector<SDL_Event> frame2 = {Finger(SDL_FINGERMOTION, 9001, Fraction(360, 2400), Fraction(880, 1080)),
                                   Finger(SDL_FINGERUP, 77, Fraction(2000, 2400), Fraction(200, 1080))};
  input->SetEventSource([&] {
    for (const SDL_Event& ev : frame2) SdlPointer::QueueFinger(*input, ev, win, win);
    frame2.clear();
  });
  e.RunFrames(1);
  ASSERT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(input->GetTouch(0).deltaPosition.x, 60.0f, 0.01f);
  EXPECT_NEAR(input->GetTouch(0).deltaPosition.y, 20.0f, 0.01f);
  EXPECT_EQ(input->GetTouch(1).phase, TouchPhase::Ended);

  // Anything but a finger is not taken.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(SdlPointer::QueueFinger(*input, key, win, win));

  // The recording, played into a fresh engine of the same screen, puts the fingers on the same pixels.
  ASSERT_EQ(recorded.size(), 4u);
  engine::Engine e2(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  auto* script2 = e2.AddModule<engine::ScriptPlayer>(e2);
  auto* input2 = e2.AddModule<InputModule>(e2);
  input2->SetScreenSize(win.x, win.y);
  std::string text;
  for (size_t i = 0; i < recorded.size(); ++i) {
    nlohmann::json line = recorded[i];
    line["t"] = i < 2 ? 0.0 : 1.0 / 30.0;
    text += line.dump() + "\n";
  }
  std::string err;
  ASSERT_TRUE(script2->LoadText(text, "recorded.jsonl", err)) << err;
  e2.RunFrames(1);
  ASSERT_EQ(input2->touchCount(), 2);
  EXPECT_NEAR(input2->GetTouch(0).position.x, 300.0f, 0.01f);
  EXPECT_NEAR(input2->GetTouch(0).position.y, 180.0f, 0.01f);
  EXPECT_NEAR(input2->GetTouch(1).position.x, 2000.0f, 0.01f);
  (void)script;
}

}  // namespace
