/*
 * Drives one player role through keys, mouse, fingers, joysticks and direct calls, and checks what
 * it makes of them: movement and look, attack stance, flight, boarding a vehicle and the mission
 * arrow. Input is queued or written to a stick first, then a frame is run, and the result is read
 * from the role's state, its controller and its body. Weapons, brain, vehicle and facade are fakes
 * that record calls, so a case can also check which were made and in what order. Cases that loop
 * over a table share one scene and therefore put back what they changed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "RoleFakes.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/character/ActTaskBase.h"
#include "game/character/FollowCameraRig.h"
#include "game/touch/ScrollCircle.h"

namespace motiontest {
namespace {

using engine::KeyCode;
using engine::Mathf;
using engine::TouchPhase;
using rolefakes::CallLog;
using rolefakes::CountingFacade;
using rolefakes::FakeBrain;
using rolefakes::FakeCar;
using rolefakes::FakeGunner;
using rolefakes::FakeWeapon;

// The player's role on a floor under the scene's camera and the follow rig, with its joysticks on
// a canvas, registered with the facade behind its locomotion as in play. The role has no animated
// model here (a bare driver), so these cases show what the role does by itself; the animator's
// side is in the character template's tests.
class RoleActions : public MotionTest {
 protected:
  // MotionTest::SetUp calls this, so facade_ already points to the counting kind when the rest of
  // the set-up runs.
  game::GameFacade* AddFacade(engine::SceneObject* o) override { return o->AddComponent<CountingFacade>(); }
  // The cast is unchecked and holds only because AddFacade above creates this very type.
  CountingFacade& F() { return *static_cast<CountingFacade*>(facade_); }

  // The base set-up comes first, since the engine, scene and facade are used from the next line
  // on. The canvas must exist before the sticks, and both sticks must be known to the facade
  // before ChangeSc picks one.
  void SetUp() override {
    MotionTest::SetUp();
    ui_ = E().AddModule<engine::UiModule>(E());
    Floor();
    engine::SceneObject* camObj = S().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<engine::Camera>();
    cam_ = camObj->transform();

    canvas_ = engine::UiFactory::CreateCanvas(S(), "Canvas");
    main_ = Stick("mainSc", {260, 260});
    far_ = Stick("farSc", {260, 260});
    F().mainSc = main_;
    F().farSc = far_;
    // A button at the lower right, 200 x 200 canvas units.
    engine::UiFactory::CreateImage(canvas_->gameObject(), "button",
                                   engine::UiPlacement{{1, 0}, {1, 0}, {-100, 100}, {200, 200}});

    c = MakeRole({0, 0, 0});
    c.info->ChangeSc(main_);
    rigObj_ = S().CreateObject("PlayerFollowCamera");
    auto* framing = rigObj_->AddComponent<game::CameraFraming>();
    rig_ = rigObj_->AddComponent<game::FollowCameraRig>();
    rig_->camera = camObj;
    c.pc->SetCamera(rig_, framing, 5.0f, c.root->transform());
    // The controller is added ahead of the role: the locomotion has to see a jump flag before the
    // role clears it in the same frame.
    F().AddUpdate(c.pc);
    F().AddUpdate(c.info);
    Frames(1);
    ui_->UpdateLayout();
  }

  // A character with the role's references filled as its set-up fills them.
  Character MakeRole(glm::vec3 at) {
    Character r = MakeCharacter(at);
    r.info->mainRole = true;
    r.info->PlayerC = r.pc;
    r.info->Rgbody = r.body;
    r.info->RoleCollider = r.root->GetComponent<engine::Collider>();
    return r;
  }

  // Builds a joystick as a 240 unit ring anchored to the canvas's lower left corner, with a 120
  // unit knob at its middle. Cases mostly skip the dragging and write inputValue directly.
  game::ScrollCircle* Stick(const char* name, glm::vec2 centre) {
    engine::Image* ring = engine::UiFactory::CreateImage(canvas_->gameObject(), name,
                                                         engine::UiPlacement{{0, 0}, {0.5f, 0.5f}, centre, {240, 240}});
    engine::Image* knob =
        engine::UiFactory::CreateImage(ring->gameObject(), "knob", engine::UiPlacement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120}});
    // The knob lies over the ring; without this it would take the pointer hits meant for the ring,
    // which carries the ScrollCircle.
    knob->raycastTarget = false;
    auto* s = ring->gameObject()->AddComponent<game::ScrollCircle>();
    s->rockerStick = knob->gameObject()->GetComponent<engine::RectTransform>();
    return s;
  }

  // Only queues the event; the role's state shows it after the next frame has run.
  void Key(KeyCode k, bool down) { input_->QueueKey(k, down); }
  void Finger(int id, TouchPhase phase, glm::vec2 at) {
    input_->QueueFinger(engine::InputModule::FingerSource::Script, id, phase, at);
  }
  // Touch play: the facade's label holds a text, so finger drags look.
  void TouchPlay(const std::string& label = "drag to look") {
    // Leaves the desktop path, which the mouse case asserts is the default.
    F().IsWinOrAndroid = false;
    engine::SceneObject* o = S().CreateObject("touchText");
    o->AddComponent<engine::Text>()->text = label;
    F().touchText = o;
  }
  // A screen point of the open screen and one on the button.
  static glm::vec2 Open() { return {800, 400}; }
  // Pixel position inside the lower right button made in SetUp; the mouse and touch cases use it
  // as a place where a drag must not look.
  static glm::vec2 OnButton() { return {1150, 130}; }

  // A gun, a kick, a gunner and a brain for the role, all writing into one log.
  struct Armed {
    // The fakes write through the address of this log, so an Armed must stay alive for as long as
    // calls to them are expected.
    CallLog log;
    FakeWeapon* gun = nullptr;
    FakeWeapon* kick = nullptr;
    FakeGunner* gunner = nullptr;
    FakeBrain* brain = nullptr;
  };
  // Hands the role a complete set of fakes. It does not touch the stance, so a case still has to
  // call OnReadyAttack to raise the gun.
  void Arm(Armed& a) {
    engine::SceneObject* gunObj = S().CreateObject("gun", c.root);
    a.gun = gunObj->AddComponent<FakeWeapon>();
    a.gun->log = &a.log;
    // Starts hidden, so that finding it active later proves the stance brought it out.
    gunObj->SetActive(false);
    a.kick = S().CreateObject("kick", c.root)->AddComponent<FakeWeapon>();
    a.kick->log = &a.log;
    auto g = std::make_unique<FakeGunner>();
    g->log = &a.log;
    // The bare pointer is taken before the move below gives ownership to the role; it stays valid
    // while the role keeps this gunner.
    a.gunner = g.get();
    c.info->AIWeapon = std::move(g);
    a.brain = c.root->AddComponent<FakeBrain>();
    a.brain->log = &a.log;
    c.info->roleAi = a.brain;
    c.info->NowWeapon = a.gun;
    c.info->legWeapon = a.kick;
  }
  // The camera stays where a case puts it: the rig neither turns nor carries it.
  void HoldCamera() {
    // Both links are cut: the controller no longer has a rig to turn, and the rig no longer has a
    // camera to carry. Needed wherever a case sets the camera's rotation by hand and then runs
    // frames.
    c.pc->VirtualCamera = nullptr;
    rig_->camera.reset();
  }

  // The role under test, made anew by SetUp for each case.
  Character c;
  engine::UiModule* ui_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::Transform* cam_ = nullptr;
  engine::SceneObject* rigObj_ = nullptr;
  game::FollowCameraRig* rig_ = nullptr;
  game::ScrollCircle* main_ = nullptr;
  game::ScrollCircle* far_ = nullptr;
};

// Compares axis by axis, so a failure names the component that is off. These are EXPECT checks,
// and the case goes on after a miss.
void ExpectVec(const glm::vec3& got, const glm::vec3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// ---- the input step ----

TEST_F(RoleActions, MoveIsCameraRelativeLevelAndOfFixedLength) {
  // Whatever the push, the move has length 0.8, or 1.5 when sprinting, while inputValue keeps the
  // raw stick. Half a stick forward gives input (0, 0.5) but move (0, 0, 0.8); with the camera at
  // yaw 90 a forward push becomes (0.8, 0, 0).
  struct Case {
    const char* what;
    KeyCode key;  // held for half a second, None for none
    glm::vec2 stick;
    bool sprint;
    float camPitch, camYaw;
    glm::vec2 input;  // the input record's stick value
    glm::vec3 move;
  } cases[] = {
      {"full stick forward", KeyCode::None, {0, 1}, false, 0, 0, {0, 1}, {0, 0, 0.8f}},
      {"half stick forward runs as fast", KeyCode::None, {0, 0.5f}, false, 0, 0, {0, 0.5f}, {0, 0, 0.8f}},
      {"a light touch sideways too", KeyCode::None, {0.1f, 0}, false, 0, 0, {0.1f, 0}, {0.8f, 0, 0}},
      {"sprint", KeyCode::None, {0, 0.5f}, true, 0, 0, {0, 0.5f}, {0, 0, 1.5f}},
      {"the keyboard wins over the stick", KeyCode::D, {0, 1}, false, 0, 0, {1, 0}, {0.8f, 0, 0}},
      {"camera turned right", KeyCode::None, {0, 1}, false, 0, 90, {0, 1}, {0.8f, 0, 0}},
      {"camera looking down stays level", KeyCode::None, {0, 1}, false, 50, 0, {0, 1}, {0, 0, 0.8f}},
      {"nothing pushed", KeyCode::None, {0, 0}, false, 0, 0, {0, 0}, {0, 0, 0}},
  };
  // Otherwise the rig could turn the camera away from the pitch and yaw a row asks for.
  HoldCamera();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cam_->SetRotation(Mathf::Euler(k.camPitch, k.camYaw, 0));
    main_->inputValue = k.stick;
    if (k.key != KeyCode::None) Key(k.key, true);
    // Frames run at 30 a second, so 15 of them are half a second and the axis has certainly
    // settled.
    Frames(15);  // the keyboard axis reaches 1 after a third of a second
    // Set just before the measured frame, so the longer move has to come from the flag as it
    // stands in that frame.
    c.info->state.sprint = k.sprint;
    Frames(1);
    EXPECT_NEAR(c.info->state.inputValue.x, k.input.x, 1e-5f);
    EXPECT_NEAR(c.info->state.inputValue.y, k.input.y, 1e-5f);
    ExpectVec(c.info->state.move, k.move);
    // The look target is 100 m along the camera's view.
    ExpectVec(c.info->state.lookPos, c.root->transform()->position() + cam_->forward() * 100.0f, 1e-3f);
    if (k.key != KeyCode::None) Key(k.key, false);
    main_->inputValue = glm::vec2(0.0f);
    c.info->state.sprint = false;
    // Lets the keyboard axis fall back to zero. A remainder would win over the stick in the next
    // row.
    Frames(15);
  }
}

// Both keys act on the moment they go down, not on being held: one press of shift turns sprint on,
// the release changes nothing and the next press turns it off.
TEST_F(RoleActions, SpaceJumpsOnceAndShiftTogglesSprint) {
  Key(KeyCode::LeftShift, true);
  Frames(1);
  EXPECT_TRUE(c.info->state.sprint);
  Key(KeyCode::LeftShift, false);
  Frames(5);
  EXPECT_TRUE(c.info->state.sprint);  // held on after release
  Key(KeyCode::LeftShift, true);
  Frames(1);
  EXPECT_FALSE(c.info->state.sprint);
  // The jump flag lasts the frame the key goes down; the locomotion took off on it.
  Key(KeyCode::Space, true);
  Frames(1);
  EXPECT_TRUE(c.info->state.jump);
  Frames(1);
  EXPECT_FALSE(c.info->state.jump);
  // Gives the body time to leave the ground probe's reach; being airborne by then shows that the
  // one-frame flag was enough.
  Frames(3);
  EXPECT_FALSE(c.pc->onGround());
}

// OnJump raises the flag between two frames. After one frame it is already gone, yet the body
// leaves the ground, which can only happen if the controller read it before the role cleared it.
TEST_F(RoleActions, TheJumpButtonIsSeenByTheLocomotionBeforeTheRoleClearsIt) {
  Frames(5);
  c.info->OnJump();
  Frames(1);
  EXPECT_FALSE(c.info->state.jump);
  Frames(3);
  EXPECT_FALSE(c.pc->onGround());
  // A loose lower bound: it tells a real take-off from a small bounce without fixing the smoothed
  // jump's exact speed.
  EXPECT_GT(c.body->velocity().y, 3.0f);
  // The sprint button toggles.
  c.info->OnSprint();
  EXPECT_TRUE(c.info->state.sprint);
  c.info->OnSprint();
  EXPECT_FALSE(c.info->state.sprint);
}

TEST_F(RoleActions, DesktopMouseDragLooksExceptOverTheUi) {
  ASSERT_TRUE(F().IsWinOrAndroid);
  struct Case {
    const char* what;
    glm::vec2 press;  // where the button goes down
    glm::vec2 dragTo;
    bool looks;
  } cases[] = {
      {"open screen", Open(), Open() + glm::vec2(40, 20), true},
      {"pressed on the button", OnButton(), OnButton() + glm::vec2(-20, 10), false},
      {"dragged onto the button", Open(), OnButton(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Places the pointer with a zero delta and lets a frame pass, so the jump from the last row's
    // position does not count as a drag.
    input_->QueueMousePosition(k.press, glm::vec2(0.0f));
    Frames(1);
    input_->QueueMouseButton(0, true);
    Frames(1);
    // Holds for a press on the button too: the flag follows the mouse button alone, and only the
    // look is withheld over the UI.
    EXPECT_TRUE(c.info->mouseDown);
    // Taken after the press frame, so the differences below come from the drag alone.
    const float yaw = c.pc->cameraTargetYaw, pitch = c.pc->cameraTargetPitch;
    const glm::vec2 d = k.dragTo - k.press;
    input_->QueueMousePosition(k.dragTo, d);
    Frames(1);
    if (k.looks) {
      // "Mouse X" is 0.1 per pixel, the role takes 5 per unit, the camera 0.7 degrees per unit;
      // dragging up looks up (a smaller pitch).
      EXPECT_NEAR(c.info->state.mouseLook.x, d.x * 0.5f, 1e-4f);
      EXPECT_NEAR(c.info->state.mouseLook.y, -d.y * 0.5f, 1e-4f);
      // For the drag of (40, 20) the look is (20, -10), which turns the yaw by 14 degrees and the
      // pitch by -7.
      EXPECT_NEAR(c.pc->cameraTargetYaw - yaw, d.x * 0.35f, 1e-3f);
      EXPECT_NEAR(c.pc->cameraTargetPitch - pitch, -d.y * 0.35f, 1e-3f);
      // Set while a drag is looking and dropped again on release, as the end of the loop checks.
      EXPECT_TRUE(c.pc->stopTouche);
    } else {
      // Covers both ways of touching the UI: starting on it, and starting on open screen but
      // having reached it by the time the drag is read.
      EXPECT_EQ(c.info->state.mouseLook, glm::vec2(0.0f));
      EXPECT_FALSE(c.pc->stopTouche);
      EXPECT_NEAR(c.pc->cameraTargetYaw, yaw, 1e-5f);
      EXPECT_NEAR(c.pc->cameraTargetPitch, pitch, 1e-5f);
    }
    input_->QueueMouseButton(0, false);
    Frames(1);
    EXPECT_FALSE(c.info->mouseDown);
    EXPECT_EQ(c.info->state.mouseLook, glm::vec2(0.0f));
    EXPECT_FALSE(c.pc->stopTouche);
  }
}

// The offset is 0.02 per pixel between the finger and its stored position. A move of (50, 20)
// gives (1.0, 0.4), and with k = 9 a look of (9, -1.26); the y part is also scaled by -0.35 and so
// changes sign.
TEST_F(RoleActions, TouchDragLooksFromTheFingersStoredPosition) {
  TouchPlay();
  const float s = F().userData.screenSpeed;  // 3 on a new game
  const float k = c.info->moveTuch * s;      // 3 x 3
  struct Step {
    TouchPhase phase;
    glm::vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // one a frame
    glm::vec2 offset;
    bool stopTouche;
  } cases[] = {
      {"moved", {{TouchPhase::Began, Open()}, {TouchPhase::Moved, Open() + glm::vec2(50, 20)}}, {1.0f, 0.4f}, true},
      // A resting finger holds the view but keeps the camera in manual look.
      {"held still",
       {{TouchPhase::Began, Open()}, {TouchPhase::Moved, Open() + glm::vec2(50, 20)}, {TouchPhase::Stationary, {}}},
       {0, 0},
       true},
      {"just down", {{TouchPhase::Began, Open()}}, {0, 0}, false},
      // After a rest longer than 0.1 s the stored position has caught up with the finger.
      {"moved again after a rest",
       {{TouchPhase::Began, Open()},
        {TouchPhase::Moved, Open() + glm::vec2(50, 0)},
        {TouchPhase::Stationary, {}},
        {TouchPhase::Stationary, {}},
        {TouchPhase::Stationary, {}},
        {TouchPhase::Stationary, {}},
        {TouchPhase::Moved, Open() + glm::vec2(60, 0)}},
       {0.2f, 0.0f},
       true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    // The offset and the rest timer live on the role and outlast a row, so both start from zero
    // here.
    c.info->offset = glm::vec2(0.0f);
    c.info->tuchTime = 0.0f;
    for (const Step& st : cs.steps) {
      // A resting finger sends no event. The step only lets a frame pass, and its empty position
      // is never used. Four such steps are about 0.133 s, just over the 0.1 s rest; the last move
      // then counts from 50 to 60, giving 10 x 0.02 = 0.2.
      if (st.phase != TouchPhase::Stationary) Finger(1, st.phase, st.at);
      Frames(1);
    }
    ASSERT_EQ(F().touches.count(1), 1u);  // a finger that began on open screen
    EXPECT_NEAR(c.info->offset.x, cs.offset.x, 1e-5f);
    EXPECT_NEAR(c.info->offset.y, cs.offset.y, 1e-5f);
    EXPECT_NEAR(c.info->state.mouseLook.x, cs.offset.x * k, 1e-4f);
    EXPECT_NEAR(c.info->state.mouseLook.y, cs.offset.y * k * -0.35f, 1e-4f);
    // True for the resting finger as well, although its look is zero; false as long as the finger
    // has only gone down.
    EXPECT_EQ(c.pc->stopTouche, cs.stopTouche);
    // Lifting the finger must take it out of the facade's touches and end the manual look; it also
    // leaves the next row free to use id 1 again.
    Finger(1, TouchPhase::Ended, Open());
    Frames(1);
    EXPECT_TRUE(F().touches.empty());
    EXPECT_EQ(c.info->state.mouseLook, glm::vec2(0.0f));
    EXPECT_FALSE(c.pc->stopTouche);
  }
}

// Checks the whole chain from pixels to camera angles. With the numbers below the yaw grows by
// 3.78 degrees and the pitch by 0.441, so dragging down looks down.
TEST_F(RoleActions, TouchDragTurnsTheCameraByWhatTheRoleAndTheCameraGiveTogether) {
  TouchPlay();
  Finger(1, TouchPhase::Began, Open());
  Frames(1);
  // Read after the finger has gone down, so only the move that follows is measured.
  const float yaw = c.pc->cameraTargetYaw, pitch = c.pc->cameraTargetPitch;
  Finger(1, TouchPhase::Moved, Open() + glm::vec2(30, -10));
  Frames(1);
  // offset (30, -10) x 0.02; look = offset x 3 x 3 (y also x -0.35); camera 0.7 degrees a unit.
  EXPECT_NEAR(c.pc->cameraTargetYaw - yaw, 0.6f * 9.0f * 0.7f, 1e-3f);
  EXPECT_NEAR(c.pc->cameraTargetPitch - pitch, -0.2f * 9.0f * -0.35f * 0.7f, 1e-3f);
}

TEST_F(RoleActions, FingersThatBeginOnTheUiOrWithoutTheLabelNeverLook) {
  struct Case {
    const char* what;
    std::string label;
    glm::vec2 at;
  } cases[] = {{"on the button", "drag to look", OnButton()}, {"the label holds no text", "", Open()}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Makes a new label object for each row and points the facade at it, replacing the one before.
    TouchPlay(k.label);
    Finger(2, TouchPhase::Began, k.at);
    Frames(1);
    Finger(2, TouchPhase::Moved, k.at + glm::vec2(-60, 30));
    // The move is queued but no frame has taken it yet, so this is still the yaw from before the
    // drag.
    const float yaw = c.pc->cameraTargetYaw;
    Frames(1);
    EXPECT_EQ(c.info->state.mouseLook, glm::vec2(0.0f));
    EXPECT_NEAR(c.pc->cameraTargetYaw, yaw, 1e-5f);
    Finger(2, TouchPhase::Ended, k.at);
    Frames(1);
  }
}

// Each flag is set on its own through a member pointer and cleared again at the end of the loop,
// so every one has to block the controls without help from the others.
TEST_F(RoleActions, NothingOfTheControlsReachesADownedRole) {
  struct Case {
    const char* what;
    bool game::PlayerInfo::*flag;
  } cases[] = {{"dying", &game::PlayerInfo::DeaDying}, {"lying", &game::PlayerInfo::up}, {"knocked away", &game::PlayerInfo::hitfar}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    main_->inputValue = {0, 1};
    c.info->state.sprint = true;
    // Start values other than zero, so the zeros expected below prove that the step clears them
    // and does not merely skip them.
    c.info->state.lookPos = {1, 2, 3};
    c.info->*k.flag = true;
    // Called directly, without a frame, so nothing but the input step can have changed the state.
    c.info->InputDir();
    EXPECT_EQ(c.info->state.move, glm::vec3(0.0f));
    EXPECT_EQ(c.info->state.inputValue, glm::vec2(0.0f));
    EXPECT_EQ(c.info->state.lookPos, glm::vec3(0.0f));
    EXPECT_FALSE(c.info->state.sprint);
    c.info->*k.flag = false;
  }
}

TEST_F(RoleActions, WhileTheBrainSteersOnlyTheLookIsTaken) {
  // With this set the stick is still recorded in inputValue, but move is left to whoever steers:
  // it keeps (0.3, 0, 0.2) and does not become the camera-relative (0, 0, 0.8).
  c.info->AIOff = true;
  c.info->state.move = {0.3f, 0, 0.2f};
  main_->inputValue = {0, 1};
  Frames(1);
  EXPECT_EQ(c.info->state.inputValue, glm::vec2(0, 1));
  ExpectVec(c.info->state.move, {0.3f, 0, 0.2f});
}

TEST_F(RoleActions, ChangeScSwapsTheStickInUseWithNothingCarriedOver) {
  main_->inputValue = {1, 0};
  // Both knobs are moved off centre and the state is filled, so every reset checked below has
  // something to undo.
  main_->rockerStick->transform()->SetLocalPosition({80, 0, 0});
  far_->rockerStick->transform()->SetLocalPosition({-30, 40, 0});
  c.info->state.move = {1, 0, 0};
  c.info->state.sprint = true;
  c.info->ChangeSc(far_);
  EXPECT_EQ(c.info->nowSroll.get(), far_);
  EXPECT_EQ(main_->inputValue, glm::vec2(0.0f));
  EXPECT_EQ(main_->rockerStick->transform()->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(far_->rockerStick->transform()->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(c.info->state.move, glm::vec3(0.0f));
  EXPECT_FALSE(c.info->state.sprint);
  // Only the stick in use is on screen.
  EXPECT_FALSE(main_->gameObject()->activeSelf());
  EXPECT_TRUE(far_->gameObject()->activeSelf());
  // Back again, to show that the swap works in both directions and hides the stick it leaves.
  c.info->ChangeSc(main_);
  EXPECT_TRUE(main_->gameObject()->activeSelf());
  EXPECT_FALSE(far_->gameObject()->activeSelf());
}

// ---- attack stance and weapon events ----

TEST_F(RoleActions, AttackStanceAndBackLeaveNothingBehind) {
  Armed a;
  Arm(a);
  // Taking the stance changes the role, controller, gun, gunner and brain together. Each is
  // checked on its own, because StopAttack has to undo them one by one.
  c.info->OnReadyAttack();
  EXPECT_TRUE(c.info->attacking);
  EXPECT_EQ(c.pc->moveMode, game::PlayerController::MoveMode::Strafe);
  EXPECT_TRUE(c.pc->animState.isStrafing);
  EXPECT_TRUE(a.gun->gameObject()->activeSelf());
  EXPECT_TRUE(a.gunner->attackEnemy);
  EXPECT_TRUE(a.brain->upWeapon);
  // Compares the entire log, so the order counts and one additional call would fail it: first the
  // gun is asked, then the search for an enemy starts.
  EXPECT_EQ(a.log.calls, (std::vector<std::string>{"gun.TestButtle", "SetSearchEnemy"}));

  c.info->StopAttack();
  EXPECT_FALSE(c.info->attacking);
  EXPECT_EQ(c.pc->moveMode, game::PlayerController::MoveMode::Directional);
  EXPECT_FALSE(c.pc->animState.isStrafing);
  EXPECT_FALSE(a.gunner->attackEnemy);
  EXPECT_FALSE(a.brain->upWeapon);
  // Counts this one call only, so the check does not depend on what else stopping writes to the
  // log.
  EXPECT_EQ(a.log.Count("gun.OffAttack(false)"), 1);
  // Not attacking: a second stop does nothing.
  c.info->StopAttack();
  EXPECT_EQ(a.log.Count("gun.OffAttack(false)"), 1);
}

TEST_F(RoleActions, AttackFromTheControlsLetsGoOfThemFirst) {
  // The vehicle gets no log here; this case looks only at the role.
  FakeCar* car = FakeCar::Make(S(), {5, 0, 0}, nullptr);
  c.info->Cc = car;
  c.info->UpCarIk();
  // Makes sure the role really holds the controls, or the release checked below would prove
  // nothing.
  ASSERT_TRUE(c.info->ikOff);
  c.info->state.inputValue = {0, 1};
  c.info->state.move = {0, 0, 0.8f};
  // Must undo the hold and empty the stick and move values before the stance begins, so no
  // steering input is left to act on.
  c.info->OnReadyAttack();
  EXPECT_FALSE(c.info->ikOff);
  EXPECT_EQ(c.info->state.inputValue, glm::vec2(0.0f));
  EXPECT_EQ(c.info->state.move, glm::vec3(0.0f));
}

// Arm is not called, so there is no gun, kick, gunner or brain. Every event has to pass through
// without one, and a reload without a gun must not ask the facade to refresh its display.
TEST_F(RoleActions, AnUnarmedRoleStillTakesTheStance) {
  c.info->OnReadyAttack();
  EXPECT_TRUE(c.info->attacking);
  c.info->OnAttack();
  c.info->OnRangedWeapon();
  c.info->Ability();
  c.info->StopAttack();
  EXPECT_FALSE(c.info->attacking);
  EXPECT_EQ(F().refreshButtle, 0);
}

TEST_F(RoleActions, ReloadAndKickEventsReachTheirWeapons) {
  struct Case {
    bool player;
    int refreshes;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.player ? "player" : "computer role");
    // New fakes and an empty log for each row, so the full comparison below sees only this row's
    // calls.
    Armed a;
    Arm(a);
    c.info->mainRole = k.player;
    // The counter belongs to the facade, which is shared by both rows. Only the player's reload
    // may raise it.
    F().refreshButtle = 0;
    c.info->OnRangedWeapon();
    c.info->Ability();
    EXPECT_EQ(a.log.calls, (std::vector<std::string>{"gun.OnRangedWeapon", "kick.OneEnemy"}));
    EXPECT_EQ(F().refreshButtle, k.refreshes);
    // Without a kick weapon the second Ability must do nothing, so the count stays at the 1 from
    // before.
    c.info->legWeapon.reset();
    c.info->Ability();
    EXPECT_EQ(a.log.Count("kick.OneEnemy"), 1);
  }
}

// ---- flight ----

TEST_F(RoleActions, TakeOffOnlyFromTheGround) {
  int called = 0;
  // In the air.
  c.body->SetPosition({0, 6, 0});
  // Long enough for the ground check to notice that the body is now 6 m up.
  Frames(2);
  ASSERT_FALSE(c.pc->onGround());
  // Refused in the air: the callback is not run and the walking stick stays in use.
  c.info->OnFly([&] { ++called; });
  EXPECT_FALSE(c.info->Fly);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(c.info->nowSroll.get(), main_);
  // Two seconds; a fall of 6 m at 9.81 m/s2 takes about 1.1 s, which leaves time to settle.
  Frames(60);
  ASSERT_TRUE(c.pc->onGround());
  c.info->OnFly([&] { ++called; });
  EXPECT_TRUE(c.info->Fly);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(c.info->nowSroll.get(), far_);
  EXPECT_TRUE(far_->gameObject()->activeSelf());
  EXPECT_FALSE(main_->gameObject()->activeSelf());
  // Landing by command gives the walking stick back and tells the facade once to release the fly
  // button.
  c.info->FlyDown();
  EXPECT_FALSE(c.info->Fly);
  EXPECT_EQ(c.info->nowSroll.get(), main_);
  EXPECT_EQ(F().releaseFlyButton, 1);
}

// The forward factor times FlySpeed (10) is the forward speed. Untouched it drifts at 1 m/s, a
// factor of 0.1; with the stick forward the factor grows by 1 a second up to 2. A unit of upForce
// or downForce is worth 10 m/s, so downForce 2 gives -20.
TEST_F(RoleActions, FlightDriftsForwardPlusClimbOrDescent) {
  struct Case {
    const char* what;
    float upForce, downForce;
    glm::vec2 stick;
    float seconds;
    float forward;  // m/s along the role's forward
    float vertical;
    float tolerance;  // the last rise may take the factor one frame's worth past 2
  } cases[] = {
      {"let go", 0, 0, {0, 0}, 1.0f, 1.0f, 0.0f, 0.05f},
      {"climbing", 1, 0, {0, 0}, 1.0f, 1.0f, 10.0f, 0.05f},
      {"descending", 0, 2, {0, 0}, 0.5f, 1.0f, -20.0f, 0.05f},
      {"stick forward for a second", 0, 0, {0, 1}, 1.0f, 10.0f, 0.0f, 0.05f},
      {"stick forward for three seconds", 0, 0, {0, 1}, 3.0f, 20.0f + 10.0f / 60.0f, 0.0f, 10.0f / 60.0f + 0.01f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // High enough for every row: the descent loses about 10 m in its half second and never meets
    // the floor.
    c.body->SetPosition({0, 60, 0});
    c.body->SetVelocity(glm::vec3(0.0f));
    c.pc->isCar = false;
    c.info->Fly = false;
    // The factor builds up over time; one left from the row before would start this one too fast.
    c.info->forwardForce = 0.0f;
    Frames(1);
    // Take-off needs the ground; this one starts high up, as if it had climbed there.
    c.info->Fly = true;
    c.body->SetUseGravity(false);
    // Set directly and not through ChangeSc, which would also reset state and switch the sticks'
    // visibility.
    c.info->nowSroll = far_;
    c.info->upForce = k.upForce;
    c.info->downForce = k.downForce;
    far_->inputValue = k.stick;
    // Seconds to frames at 30 a second: 0.5 s is 15 frames and 3 s is 90.
    Frames(static_cast<int>(std::lround(k.seconds * 30.0f)));
    const glm::vec3 v = c.body->velocity();
    // For the three second row one frame adds 10 / 30 = 0.33 m/s, so the middle value 20.17 with
    // its tolerance accepts 20 up to 20.33.
    EXPECT_NEAR(glm::dot(v, c.root->transform()->forward()), k.forward, k.tolerance);
    EXPECT_NEAR(v.y, k.vertical, 0.05f);
    EXPECT_NEAR(c.info->forwardForce * c.info->FlySpeed, k.forward, k.tolerance);
    far_->inputValue = glm::vec2(0.0f);
  }
}

TEST_F(RoleActions, InFlightTheRoleTurnsToTheStickRelativeToTheCamera) {
  // Far above the floor, so landing cannot interfere during the two seconds of turning.
  c.body->SetPosition({0, 60, 0});
  Frames(1);
  c.info->Fly = true;
  c.body->SetUseGravity(false);
  c.info->nowSroll = far_;
  HoldCamera();
  // The pitch must drop out: a forward push has to give a level direction of (1, 0, 0), with
  // nothing downwards.
  cam_->SetRotation(Mathf::Euler(30, 90, 0));  // looking east and down
  far_->inputValue = {0, 1};
  Frames(60);
  // The role turns gradually, hence the wider margin than for the target direction, which is
  // computed outright.
  ExpectVec(c.root->transform()->forward(), {1, 0, 0}, 0.01f);
  ExpectVec(c.info->targetDirection, {1, 0, 0}, 1e-4f);
}

// ---- boarding ----

TEST_F(RoleActions, WalkToTheDoorThenTakeTheSeatFreeOrByForce) {
  struct Case {
    bool occupied;
    std::vector<std::string> calls;
  } cases[] = {
      {false, {"SetNav", "UpCarOpenDoor"}},
      // Someone sits inside: they are thrown out and the newcomer takes the seat.
      {true, {"SetNav", "GetOutCar"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.occupied ? "occupied" : "free");
    CallLog log;
    // A second role beside the fixture's own. It is not added to the facade's updates; the case
    // itself makes the calls that drive it.
    Character r = MakeRole({0, 0, 3});
    auto* brain = r.root->AddComponent<FakeBrain>();
    brain->log = &log;
    r.info->roleAi = brain;
    FakeCar* car = FakeCar::Make(S(), {5, 0, 3}, &log);
    car->atInCar = k.occupied;
    car->CarType = 1;
    // The vehicle has to be set before OnUpCar, which takes the walk's target from its door spot.
    r.info->Cc = car;
    Frames(1);

    // Only starts the walk: control passes to the brain, which gets the door spot and a callback
    // to run on arrival.
    r.info->OnUpCar();
    EXPECT_TRUE(r.info->AIOff);
    ExpectVec(brain->navTarget, car->readyUpCarPos->transform()->position());
    EXPECT_TRUE(brain->navRun);
    // Stops the case if no callback was handed over, because it is called a few lines below.
    ASSERT_TRUE(brain->act);

    // A leftover move, to show that arriving clears it and the role does not walk on.
    r.info->state.move = {0, 0, 0.8f};
    brain->act();  // arrived at the door
    EXPECT_EQ(log.calls, k.calls);
    EXPECT_FALSE(r.info->AIOff);
    EXPECT_EQ(brain->moveTarget, glm::vec3(0.0f));
    EXPECT_EQ(r.info->state.move, glm::vec3(0.0f));
    // From here on the role hangs on the door spot and moves with the vehicle.
    EXPECT_EQ(r.root->transform()->parent(), car->readyUpCarPos->transform());
    ExpectVec(r.root->transform()->position(), car->readyUpCarPos->transform()->position());
    // Trigger and kinematic together keep the boarded body from pushing against the vehicle or
    // falling out of it.
    EXPECT_TRUE(r.info->RoleCollider->isTrigger());
    EXPECT_TRUE(r.body->isKinematic());
    // Both callbacks are dropped on arrival, so a finished walk cannot be completed or given up a
    // second time.
    EXPECT_FALSE(r.info->actCommand);
    EXPECT_FALSE(r.info->backCommand);
    if (k.occupied) {
      // The vehicle learns who is forcing the way in, and the occupant leaves with the FoceOut
      // state.
      EXPECT_EQ(car->forceRole.get(), r.info);
      EXPECT_EQ(car->thrownWith, game::AnimatorStates::DownCarState::FoceOut);
    }
  }
}

TEST_F(RoleActions, GivingUpTheWalkForgetsTheVehicle) {
  CallLog log;
  // This brain gets no log, so anything found in the log at the end must have come from the
  // vehicle.
  auto* brain = c.root->AddComponent<FakeBrain>();
  c.info->roleAi = brain;
  FakeCar* car = FakeCar::Make(S(), {5, 0, 0}, &log);
  c.info->Cc = car;
  c.info->OnUpCar();
  ASSERT_TRUE(c.info->AIOff);
  // Set by hand so that giving up has something to clear; the walk alone has not seated anyone.
  c.pc->isCar = true;
  // Plays the brain abandoning the walk. The role has to take control back and forget the vehicle
  // without ever having called it.
  brain->back();
  EXPECT_FALSE(c.info->Cc);
  EXPECT_FALSE(c.pc->isCar);
  EXPECT_FALSE(c.info->AIOff);
  EXPECT_EQ(brain->moveTarget, glm::vec3(0.0f));
  EXPECT_TRUE(log.calls.empty());
  // With no brain to walk it, a request leaves the player in control.
  c.info->roleAi.reset();
  c.info->Cc = car;
  c.info->OnUpCar();
  EXPECT_FALSE(c.info->AIOff);
}

TEST_F(RoleActions, SeatedTheRoleSitsInAndHoldsTheControlsUntilLettingGo) {
  FakeCar* car = FakeCar::Make(S(), {5, 0, 0}, nullptr);
  // Turned by 90 degrees so that an offset applied along world axes and not in the door spot's
  // frame would show up.
  car->transform()->SetRotation(Mathf::Euler(0, 90, 0));
  c.info->Cc = car;
  c.info->UpCar();
  c.info->UpCarIk();
  EXPECT_TRUE(c.info->ikOff);
  // On the seat, 0.15 m to the left and 0.5 m down in the frame it hangs in (the door spot).
  engine::Transform* door = car->readyUpCarPos->transform();
  // The seat is expressed in the door spot's frame, because that is the role's parent and
  // localPosition is measured there.
  const glm::vec3 seatLocal = door->InverseTransformPoint(car->sit->transform()->position());
  ExpectVec(c.root->transform()->localPosition(), seatLocal + glm::vec3(-0.15f, -0.5f, 0.0f));
  // Steering input from the drive; letting go has to clear it so that it does not turn into
  // walking.
  c.info->state.inputValue = {1, 1};
  c.info->DownCarIk();
  EXPECT_FALSE(c.info->ikOff);
  EXPECT_EQ(c.info->state.inputValue, glm::vec2(0.0f));
}

// ---- the mission arrow ----

TEST_F(RoleActions, TheArrowPointsToTheNearestActivePoint) {
  // A child of the role, switched on and off by TaskQuestArrow.
  engine::SceneObject* arrow = S().CreateObject("QuestArrow", c.root);
  c.info->QuestArrow = arrow;
  struct Point {
    glm::vec3 at;
    bool active;
  };
  struct Case {
    const char* what;
    std::vector<Point> points;
    int nearest;  // -1: none, arrow hidden
  } cases[] = {
      {"none active", {{{10, 0, 0}, false}, {{20, 0, 0}, false}}, -1},
      {"the nearer of two", {{{30, 0, 0}, true}, {{0, 0, 12}, true}}, 1},
      {"an inactive nearer one is passed over", {{{3, 0, 0}, false}, {{0, 0, 12}, true}, {{40, 0, 0}, true}}, 1},
      {"a tie keeps the earlier", {{{0, 0, 10}, true}, {{10, 0, 0}, true}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Points of earlier rows stay in the scene, but only those in this list are considered.
    F().allActTask.clear();
    std::vector<game::ActTaskBase*> made;
    for (const Point& p : k.points) {
      engine::SceneObject* o = S().CreateObject("point");
      o->transform()->SetPosition(p.at);
      made.push_back(o->AddComponent<game::ActTaskBase>());
      // Inactive points stay in the list on purpose: the search has to pass over them by itself.
      o->SetActive(p.active);
      F().allActTask.push_back(made.back());
    }
    arrow->SetActive(k.nearest < 0);  // the opposite of what it should end up as
    c.info->TaskQuestArrow();
    EXPECT_EQ(arrow->activeSelf(), k.nearest >= 0);
    // Index -1 stands for no target, so the previous row's task must have been let go as well.
    EXPECT_EQ(c.info->actTask.get(), k.nearest >= 0 ? made[static_cast<size_t>(k.nearest)] : nullptr);
    if (k.nearest >= 0) {
      // The role stands at the origin, so a point's distance is the length of its position, for
      // example 12 for (0, 0, 12).
      EXPECT_NEAR(c.info->pathDis, glm::length(k.points[static_cast<size_t>(k.nearest)].at), 0.01f);
    }
  }
  // The player walks on: the next pick follows.
  c.body->SetPosition({10, 0, 0});
  // The last row's points are still listed. From (10, 0, 0) the second is at distance 0 and the
  // first about 14.1 m away, so the pick moves from the first to the second.
  Frames(1);
  c.info->TaskQuestArrow();
  ASSERT_TRUE(c.info->actTask);
  EXPECT_EQ(c.info->actTask->transform()->position(), glm::vec3(10, 0, 0));
  // Only the player has an arrow to show.
  c.info->mainRole = false;
  // Hidden beforehand, with an active point close by: if the role check were missing, the call
  // would switch the arrow on.
  arrow->SetActive(false);
  c.info->TaskQuestArrow();
  EXPECT_FALSE(arrow->activeSelf());
}

}  // namespace
}  // namespace motiontest
