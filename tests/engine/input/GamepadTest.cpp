/*
 * Tests gamepad input on three routes into the same InputModule: events queued directly, "pad"
 * script events, and a virtual SDL controller read by GamepadModule. On each route the state is
 * read back after running a frame, since that is when queued changes take effect. Values are
 * expected in one form whatever the route: sticks from -1 to 1 with y up, triggers from 0 to 1,
 * and button edges that last one frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/input/GamepadModule.h"
#include "engine/input/InputModule.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;

// Gives each test a fresh engine, so no held button or connected pad carries over. input_ is a
// plain pointer obtained from the engine and must not be used after e_ is gone.
class Gamepad : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = std::make_unique<engine::Engine>();
    input_ = e_->AddModule<engine::InputModule>(*e_);
  }
  std::unique_ptr<engine::Engine> e_;
  engine::InputModule* input_ = nullptr;
};

TEST_F(Gamepad, ButtonsHaveOneFrameEdgesAndAnUnplugLetsEverythingGo) {
  input_->SetGamepadConnected(true);
  input_->QueueGamepadButton(GamepadButton::A, true);
  // Both axis values are out of range on purpose: 2.0 must come back as 1, and -0.5 on a trigger
  // as 0.
  input_->QueueGamepadAxis(GamepadAxis::LeftX, 2.0f);
  input_->QueueGamepadAxis(GamepadAxis::TriggerRight, -0.5f);
  e_->RunFrames(1);
  EXPECT_TRUE(input_->gamepadConnected());
  EXPECT_TRUE(input_->GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(input_->GetGamepadButton(GamepadButton::A));
  EXPECT_FLOAT_EQ(input_->GetGamepadAxis(GamepadAxis::LeftX), 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(input_->GetGamepadAxis(GamepadAxis::TriggerRight), 0.0f) << "a trigger never goes below 0";
  e_->RunFrames(1);
  EXPECT_FALSE(input_->GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(input_->GetGamepadButton(GamepadButton::A));
  // A press and a release in one frame: the release waits for the next, so the press is seen.
  input_->QueueGamepadButton(GamepadButton::B, true);
  // Queued before any frame has run since the press, so both changes compete for the same frame.
  input_->QueueGamepadButton(GamepadButton::B, false);
  e_->RunFrames(1);
  EXPECT_TRUE(input_->GetGamepadButtonDown(GamepadButton::B));
  e_->RunFrames(1);
  EXPECT_TRUE(input_->GetGamepadButtonUp(GamepadButton::B));
  // A was pressed at the start and never released, and LeftX still stands at 1. The unplug alone
  // has to produce A's up edge and bring the stick back to 0.
  input_->SetGamepadConnected(false);
  e_->RunFrames(1);
  EXPECT_FALSE(input_->GetGamepadButton(GamepadButton::A));
  EXPECT_TRUE(input_->GetGamepadButtonUp(GamepadButton::A));
  EXPECT_FLOAT_EQ(input_->GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

// Calls the event's check and play directly, without a ScriptPlayer, so the lines are judged by
// the input code alone.
TEST_F(Gamepad, ScriptedPadLinesAreCheckedAndPlayed) {
  struct Case {
    const char* line;
    bool ok;
  };
  // A button takes "down" and an axis takes "value", never the other way round. The same -0.5 is
  // good for a stick and bad for a trigger, whose range starts at 0.
  const Case cases[] = {
      {R"({"t": 0, "pad": "a", "down": true})", true},
      {R"({"t": 0, "pad": "leftx", "value": -0.5})", true},
      {R"({"t": 0, "pad": "righttrigger", "value": -0.5})", false},
      {R"({"t": 0, "pad": "leftx", "value": 1.5})", false},
      {R"({"t": 0, "pad": "leftx", "down": true})", false},
      {R"({"t": 0, "pad": "a", "value": 1})", false},
      {R"({"t": 0, "pad": "turbo", "down": true})", false},
      {R"({"t": 0, "pad": 3, "down": true})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.ok) {
      // A good line also plays: the pad is plugged in with it.
      std::string err;
      EXPECT_TRUE(e_->scriptEvents().at("pad").play(nlohmann::json::parse(c.line), err)) << err;
    }
    std::string err;
    const bool ok = e_->scriptEvents().at("pad").check(nlohmann::json::parse(c.line), err);
    EXPECT_EQ(ok, c.ok) << err;
    // A refusal must also give a reason, as the script player's message is built from it.
    if (!c.ok) {
      EXPECT_FALSE(err.empty());
    }
  }
  // Both good lines were only queued by play; this one frame applies them together, and the
  // refused lines must have left no trace.
  e_->RunFrames(1);
  EXPECT_TRUE(input_->gamepadConnected());
  EXPECT_TRUE(input_->GetGamepadButton(GamepadButton::A));
  EXPECT_FLOAT_EQ(input_->GetGamepadAxis(GamepadAxis::LeftX), -0.5f);
}

// A pad plugged in through SDL's virtual joystick reaches the input module: sticks with y up,
// triggers, buttons, and the unplug.
TEST_F(Gamepad, AVirtualControllerIsReadThroughSdl) {
  // Added before the virtual pad is attached, so the pad arrives as a device plugged in during the
  // run. The SDL calls below also need SDL's controller support to be running, hence the check of
  // ok().
  auto* pads = e_->AddModule<engine::GamepadModule>(*input_);
  ASSERT_TRUE(pads->ok()) << pads->error();
  // Attaches a device with the full set of controller axes and buttons and no hats. The result is
  // a device index, or negative on failure.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The test needs a handle of its own to set the virtual values.
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_TRUE(joy) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL counts y downwards, so its largest value has to read as -1 after the flip.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pushed down
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  e_->RunFrames(1);
  EXPECT_TRUE(input_->gamepadConnected());
  EXPECT_FALSE(pads->padName().empty());
  EXPECT_NEAR(input_->GetGamepadAxis(GamepadAxis::LeftX), 1.0f, 1e-3f);
  EXPECT_NEAR(input_->GetGamepadAxis(GamepadAxis::LeftY), -1.0f, 1e-3f) << "y grows upwards";
  EXPECT_TRUE(input_->GetGamepadButtonDown(GamepadButton::A));
  // SDL takes a trigger's first value once it has been read after the pad opened.
  e_->RunFrames(1);
  EXPECT_NEAR(input_->GetGamepadAxis(GamepadAxis::TriggerRight), 1.0f, 1e-3f);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_Y, 1);
  e_->RunFrames(1);
  EXPECT_TRUE(input_->GetGamepadButtonUp(GamepadButton::A));
  EXPECT_TRUE(input_->GetGamepadButtonDown(GamepadButton::Y));
  // Closes the test's handle before the device goes. Y is still held at this point, so the detach
  // itself must let it go.
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  e_->RunFrames(1);
  EXPECT_FALSE(input_->gamepadConnected());
  EXPECT_FALSE(input_->GetGamepadButton(GamepadButton::Y));
  EXPECT_TRUE(pads->padName().empty());
}

}  // namespace
