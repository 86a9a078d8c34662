/*
 * Drives the real HUD layout from simulated keys and from an SDL virtual gamepad, and checks that
 * the hero and the car react as if the buttons on screen were pressed. Input travels through the
 * input module, is taken up when a frame runs, and shows in the hero, the car or the visible
 * button group. Both tests therefore follow each change of input with at least one frame before
 * they check it. The same key or trigger does different work depending on the group shown.
 */
#include <SDL.h>

#include <string>

#include "content/touch/TouchControls.h"
#include "content/ui/HudLayout.h"
#include "engine/input/GamepadModule.h"
#include "engine/render/Camera.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/touch/ScrollCircle.h"
#include "game/ui/HudFixture.h"
#include "game/ui/SkillButton.h"

namespace {

using content::HudLayout;
using engine::KeyCode;
using namespace hudtest;

// The desktop keys and a gamepad on the real layout: they press the buttons on screen.
class HudKeys : public HudTest {
 protected:
  // The sticks are built first, and the hero is given mainSc only after Build, when the stick
  // exists. The pad test relies on that link: it expects the stick's value to arrive in the hero's
  // state.
  void BuildHud() {
    Build([](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* canvas = s.CreateObject("Canvas");
      content::TouchControls::Build(canvas, &f);
      ASSERT_TRUE(HudLayout::Build(canvas, &f, {400, 400}));
    });
    hero_->ChangeSc(facade_->mainSc.get());
    input_ = engine::InputModule::Current();
    // The follow camera, as the player's arrival gives it.
    engine::SceneObject* cam = S().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    engine::SceneObject* rig = S().CreateObject("PlayerFollowCamera");
    auto* framing = rig->AddComponent<game::CameraFraming>();
    framing->CameraDistance = 5.0f;
    rig->AddComponent<game::FollowCameraRig>()->camera = cam;
    facade_->VirtualCamera = rig;
    facade_->ct = framing;
    facade_->ChangeCamera(hero_);
    Frames(1);
  }
  // Gives the first group found, with the foot group tried last, so kFoot also means that no
  // vehicle or flying group is showing. It would not reveal two groups shown together.
  std::string Shown() {
    for (const char* g : {HudLayout::kCar, HudLayout::kPlane, HudLayout::kFly, HudLayout::kFoot})
      if (S().Find(g)) return g;
    return "none";
  }
  // Queueing alone changes nothing yet; the frame delivers the event, so callers can check the
  // effect as soon as this returns.
  void Key(KeyCode k, bool down) {
    input_->QueueKey(k, down);
    Frames(1);
  }
  // Press and release fall in separate frames, so a tap takes two frames and the button sees both
  // states.
  void Tap(KeyCode k) {
    Key(k, true);
    Key(k, false);
  }
  engine::InputModule* input_ = nullptr;
};

TEST_F(HudKeys, KeysPressTheButtonsOnScreen) {
  BuildHud();
  NotingCar* car = MakeCar({3, 0.7f, 0}, 0, "Taxi");
  Key(KeyCode::J, true);
  EXPECT_TRUE(hero_->attacking) << "J holds the attack";
  Key(KeyCode::J, false);
  EXPECT_FALSE(hero_->attacking);
  Seconds(1.1f);  // the get-in button finds the car
  Tap(KeyCode::F);
  ASSERT_EQ(Shown(), HudLayout::kCar);
  Key(KeyCode::W, true);
  EXPECT_TRUE(car->gas) << "W is the throttle in a car";
  Key(KeyCode::W, false);
  EXPECT_FALSE(car->gas);
  Key(KeyCode::S, true);
  EXPECT_TRUE(car->brake);
  Key(KeyCode::S, false);
  EXPECT_FALSE(car->brake);
  Tap(KeyCode::F);
  EXPECT_EQ(Shown(), HudLayout::kFoot) << "F gets out again";
  // One tap must get out exactly once, though it delivers both a press and a release.
  EXPECT_EQ(car->Count("DownCar(0)"), 1);
  Seconds(1.0f);  // the take-off button cools down for 2 s from the start
  // The 1.1 s waited before getting in and the 1.0 s just now make at least 2.1 s, past the 2 s
  // cooldown.
  Tap(KeyCode::G);
  ASSERT_EQ(Shown(), HudLayout::kFly);
  EXPECT_TRUE(hero_->Fly);
  // A single down event keeps the key held until its up event, so the climb builds over the whole
  // half second.
  Key(KeyCode::R, true);
  Seconds(0.5f);
  EXPECT_GT(hero_->upForce, 0.3f) << "R climbs";
  Key(KeyCode::R, false);
  Tap(KeyCode::G);
  EXPECT_FALSE(hero_->Fly);
  EXPECT_EQ(Shown(), HudLayout::kFoot);
}

// A pad plugged in through SDL's virtual joystick plays: the left stick walks through the stick
// on screen, the right one turns the camera, the face buttons and triggers press buttons.
TEST_F(HudKeys, AVirtualGamepadPlays) {
  BuildHud();
  auto* pads = engine_->AddModule<engine::GamepadModule>(*input_);
  ASSERT_TRUE(pads->ok()) << pads->error();
  // The device gets as many axes and buttons as SDL's controller enums name, so those enum values
  // can serve as indices below.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_TRUE(joy);
  NotingCar* car = MakeCar({3, 0.7f, 0}, 0, "Taxi");
  Frames(2);
  ASSERT_TRUE(input_->gamepadConnected());

  // SDL's vertical stick axis is negative upwards while the stick on screen is positive upwards,
  // so -32768 must come out as +1.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  Frames(1);
  EXPECT_NEAR(facade_->mainSc->inputValue.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hero_->state.inputValue.y, 1.0f, 1e-3f) << "the role walks with it";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Frames(1);
  EXPECT_EQ(facade_->mainSc->inputValue, glm::vec2(0.0f));

  const float yaw = hero_->PlayerC->cameraTargetYaw;
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  Frames(15);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 0);
  Frames(1);
  // 90 degrees over 15 frames is 6 a frame, so the tolerance of 10 allows for one frame more or
  // less of turning.
  EXPECT_NEAR(hero_->PlayerC->cameraTargetYaw - yaw, 90.0f, 10.0f) << "half a second at full right stick";

  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frames(2);
  EXPECT_TRUE(hero_->attacking) << "the right trigger attacks on foot";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Frames(1);
  EXPECT_FALSE(hero_->attacking);

  // As with the F key, the get-in button must have had time to find the car before Y can work.
  Seconds(1.1f);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_Y, 1);
  Frames(1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_Y, 0);
  Frames(1);
  ASSERT_EQ(Shown(), HudLayout::kCar) << "Y gets in";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frames(1);
  EXPECT_TRUE(car->gas) << "and the right trigger is the throttle in the car";
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Frames(1);
  EXPECT_FALSE(car->gas);
  // The handle is closed before its device is detached, and the frame after that lets the module
  // notice the pad has gone.
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  Frames(1);
  EXPECT_FALSE(input_->gamepadConnected());
}

}  // namespace
