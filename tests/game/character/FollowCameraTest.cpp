/*
 * Checks how the player's camera turns, zooms and keeps clear of walls. The fixture puts a
 * character on a floor and gives its controller a rig object that carries the framing settings and
 * the follow rig. Tests of turning set the input state and call CameraRotation directly, so one
 * call is measured alone; tests of distance and walls run whole frames, since the clamping and the
 * pull-in happen there. The controller's target angles persist between calls, so the tests set
 * them together with the rig's rotation when they need a known start.
 */
#include <cmath>

#include "MotionFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/FollowCameraRig.h"

namespace motiontest {
namespace {

using engine::Mathf;

class FollowCameraTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    Floor();
    c = MakeCharacter({0, 0, 0});
    rigObj = S().CreateObject("PlayerFollowCamera");
    framing = rigObj->AddComponent<game::CameraFraming>();
    framing->CameraDistance = 5.0f;
    rig = rigObj->AddComponent<game::FollowCameraRig>();
    // Gives the controller both components and a starting distance of 5, with the character's root
    // as the target; the frame after it lets the rig settle before a test begins.
    c.pc->SetCamera(rig, framing, 5.0f, c.root->transform());
    Frames(1);
  }
  float RigYaw() const { return Mathf::EulerAngles(rigObj->transform()->rotation()).y; }
  // Euler angles come back as 0 to 360, so a camera looking 30 degrees up reads as 330; this turns
  // it into -30 to compare with the signed pitch limits.
  float RigPitch() const {
    float x = Mathf::EulerAngles(rigObj->transform()->rotation()).x;
    return x > 180.0f ? x - 360.0f : x;
  }
  // The character faces yaw; the stick says where the player pushes.
  void Face(float yaw) { c.body->SetRotation(Mathf::Euler(0.0f, yaw, 0.0f)); }

  Character c;
  engine::SceneObject* rigObj = nullptr;
  game::CameraFraming* framing = nullptr;
  game::FollowCameraRig* rig = nullptr;
};

TEST_F(FollowCameraTest, SwingsBehindOnlyBeyondTwentyDegreesAndNeverWalkingBackwards) {
  struct Case {
    float heading;
    glm::vec2 stick;
    bool swings;
  } cases[] = {
      {15.0f, {0.0f, 1.0f}, false}, {19.5f, {1.0f, 0.0f}, false}, {25.0f, {0.0f, 1.0f}, true},
      {60.0f, {1.0f, 0.0f}, true},  {60.0f, {0.0f, -0.8f}, false}, {60.0f, {0.3f, -0.6f}, false},
      {60.0f, {0.0f, 0.0f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << k.heading << " stick (" << k.stick.x << "," << k.stick.y << ")");
    // The rig and the controller's targets are reset together. Otherwise the yaw left by an
    // earlier case would count towards the angle to the heading.
    rigObj->transform()->SetRotation(Mathf::Euler(10.0f, 0.0f, 0.0f));
    c.pc->cameraTargetYaw = 0.0f;
    c.pc->cameraTargetPitch = 10.0f;
    c.pc->turnSpeed = 0.0f;  // hold the heading still
    Face(k.heading);
    Frames(1);
    // Set after the frame, so only the direct call below sees the stick. It is cleared at the end
    // of the case for the same reason: the next case's frame must run without input.
    c.info->state.inputValue = k.stick;
    c.info->state.move = glm::vec3(0.0f);
    c.pc->CameraRotation();
    const float yaw = RigYaw();
    if (k.swings) {
      EXPECT_GT(yaw, 0.1f);
      // One call covers only part of the way, so the yaw lies strictly between the start and the
      // heading.
      EXPECT_LT(yaw, k.heading);
      EXPECT_NEAR(c.pc->cameraTargetYaw, yaw, 1e-3f);
    } else {
      EXPECT_NEAR(yaw, 0.0f, 1e-3f);
    }
    c.info->state.inputValue = glm::vec2(0.0f);
  }
}

TEST_F(FollowCameraTest, ManualLookIsPointSevenDegreesPerUnitAndPitchClamps) {
  rigObj->transform()->SetRotation(Mathf::Euler(0.0f, 0.0f, 0.0f));
  c.pc->cameraTargetYaw = 0.0f;
  c.pc->cameraTargetPitch = 0.0f;
  c.info->state.mouseLook = {10.0f, 10.0f};
  c.pc->CameraRotation();
  EXPECT_NEAR(c.pc->cameraTargetYaw, 7.0f, 1e-4f);
  EXPECT_NEAR(c.pc->cameraTargetPitch, 7.0f, 1e-4f);
  EXPECT_NEAR(RigYaw(), 7.0f, 1e-3f);
  EXPECT_NEAR(RigPitch(), 7.0f, 1e-3f);

  struct Case {
    bool vehicle;
    float look;
    float pitch;
  } cases[] = {{false, 1000.0f, 60.0f}, {false, -1000.0f, -30.0f}, {true, 1000.0f, 45.0f}, {true, -1000.0f, 0.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.vehicle ? "vehicle " : "on foot ") << k.look);
    if (k.vehicle) {
      c.pc->ChangeFollowCar(c.root->transform(), c.root->transform(), 8.0f);
      c.pc->stopTouche = true;  // dragging the view
    } else {
      c.pc->DefaultFollowtarget(c.root->transform(), c.root->transform());
      c.pc->stopTouche = false;
    }
    c.info->state.mouseLook = {0.0f, k.look};
    c.pc->CameraRotation();
    EXPECT_NEAR(c.pc->cameraTargetPitch, k.pitch, 1e-4f);
    EXPECT_NEAR(RigPitch(), k.pitch, 1e-3f);
  }
}

TEST_F(FollowCameraTest, VehicleModeSwingsToTheCarViewPitch) {
  c.pc->ChangeFollowCar(c.root->transform(), c.root->transform(), 8.0f);
  EXPECT_TRUE(c.pc->LockCameraPosition);
  EXPECT_EQ(c.pc->cameraTargetPitch, 20.0f);
  c.pc->customCarView = 70.0f;  // beyond the vehicle range
  c.info->state.mouseLook = glm::vec2(0.0f);
  // With no look input and no touch, the pitch target goes to customCarView, cut to the vehicle's
  // upper limit: 70 becomes 45.
  c.pc->CameraRotation();
  EXPECT_EQ(c.pc->cameraTargetPitch, 45.0f);
  // A touch tracked by the facade hands the view back to the player.
  facade_->touches[1] = glm::vec2(100, 100);
  // Asks for 700 degrees the other way; the vehicle's lower limit of 0 still holds while the
  // player steers the view.
  c.info->state.mouseLook = {0.0f, -1000.0f};
  c.pc->CameraRotation();
  EXPECT_EQ(c.pc->cameraTargetPitch, 0.0f);
}

TEST_F(FollowCameraTest, ZoomOutOfRangeIsReclampedInTheSameFrame) {
  struct Case {
    bool vehicle;
    float set;
    // The range is 2 to 15 on foot and 6 to 15 in a vehicle, so 3 is raised to 6 there, while 7 on
    // foot passes unchanged.
    float expected;
  } cases[] = {{false, 40.0f, 15.0f}, {false, 0.5f, 2.0f}, {false, 7.0f, 7.0f}, {true, 3.0f, 6.0f}, {true, 20.0f, 15.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.vehicle ? "vehicle " : "on foot ") << k.set);
    if (k.vehicle)
      c.pc->ChangeFollowCar(c.root->transform(), c.root->transform(), 8.0f);
    else
      c.pc->DefaultFollowtarget(c.root->transform(), c.root->transform());
    c.pc->SetCameraZoom(k.set);
    // The setter stores the value as given; the limits are applied during the next frame, which
    // also brings `zoom` into line.
    EXPECT_EQ(framing->CameraDistance, k.set);
    Frames(1);
    EXPECT_FLOAT_EQ(framing->CameraDistance, k.expected);
    EXPECT_FLOAT_EQ(c.pc->zoom, k.expected);
    // The rig frames at that distance behind its target (nothing in the way here).
    EXPECT_NEAR(rig->pulledInDistance, k.expected, 1e-4f);
  }
  // Leaving a vehicle puts the distance back to 5.
  c.pc->DefaultFollowtarget(c.root->transform(), c.root->transform());
  Frames(1);
  EXPECT_FLOAT_EQ(framing->CameraDistance, 5.0f);
}

TEST_F(FollowCameraTest, RigIsPulledInFrontOfAWall) {
  c.pc->DefaultFollowtarget(c.root->transform(), c.root->transform());
  rigObj->transform()->SetRotation(Mathf::Identity());
  c.pc->cameraTargetYaw = 0.0f;
  c.pc->cameraTargetPitch = 0.0f;
  Frames(1);
  // Shows the full distance with nothing behind, so the shorter one below can only come from the
  // wall.
  EXPECT_NEAR(rig->pulledInDistance, 5.0f, 1e-4f);
  Box("WallBehind", {0.0f, 1.0f, -3.0f}, {10.0f, 4.0f, 0.2f});
  Frames(1);
  EXPECT_LT(rig->pulledInDistance, 3.0f);
  // With an unturned rig the camera sits on the negative z side, and at the full distance of 5 it
  // would be beyond the wall at -3. The lower bound makes sure it is not pulled in further than
  // the wall demands.
  EXPECT_GT(rig->pulledInDistance, 2.0f);
  EXPECT_GT(rigObj->transform()->position().z, -3.0f);
}

TEST_F(FollowCameraTest, TooCloseToTheCharacterItsModelIsHiddenUntilTheCameraBacksOff) {
  // The character's model: a body, and a part someone else has hidden on purpose.
  engine::SceneObject* model = c.driver->gameObject();
  auto* bodyMesh = model->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.5f, 1.8f, 0.3f}), nullptr);
  auto* holster = S().CreateObject("Holster", model)->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.1f, 0.1f, 0.1f}), nullptr);
  // The rig may only give back what it hid itself, so this renderer has to stay off through
  // hiding, showing and switching off.
  holster->SetEnabled(false);
  auto* cam = rigObj->AddComponent<engine::Camera>();
  cam->nearClipPlane = 0.3f;
  c.pc->DefaultFollowtarget(c.root->transform(), c.root->transform());
  rigObj->transform()->SetRotation(Mathf::Identity());
  c.pc->cameraTargetYaw = 0.0f;
  c.pc->cameraTargetPitch = 0.0f;
  engine::SceneObject* wall = Box("WallBehind", {0.0f, 1.0f, -0.6f}, {10.0f, 4.0f, 0.2f});

  struct Step {
    float wallZ;     // where the wall behind stands
    bool hidden;     // the model is hidden after the frame
  } steps[] = {
      {-0.6f, true},   // back to the wall: 0.3 m minimum
      {-1.2f, true},   // backing off, still inside the margin (0.9 + 0.25)
      {-1.5f, false},  // far enough: shown again
      {-1.2f, false},  // coming closer inside the margin keeps it shown
      {-0.9f, true},   // and inside the limit hides it again
      {-9.0f, false},  // the open street
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "wall at z=" << st.wallZ);
    wall->transform()->SetPosition({0.0f, 1.0f, st.wallZ});
    Frames(1);
    EXPECT_EQ(rig->targetHidden, st.hidden) << rig->pulledInDistance;
    EXPECT_EQ(bodyMesh->enabled(), !st.hidden);
    EXPECT_FALSE(holster->enabled());
    // The camera starts with a near plane of 0.3. Pressed against a wall, a near plane further out
    // than its clearance would cut the wall open and show what lies behind it.
    EXPECT_LE(cam->nearClipPlane, 0.5f * framing->CameraRadius);
    // The camera never ends up behind the wall.
    EXPECT_GT(rigObj->transform()->position().z, st.wallZ);
  }

  // Switched off (a shop view), the rig gives the model back.
  wall->transform()->SetPosition({0.0f, 1.0f, -0.6f});
  Frames(1);
  // The model has to be hidden at this point, or the check after switching the rig off would pass
  // without proving anything.
  ASSERT_FALSE(bodyMesh->enabled());
  rigObj->SetActive(false);
  EXPECT_TRUE(bodyMesh->enabled());
  EXPECT_FALSE(holster->enabled());
}

TEST_F(FollowCameraTest, FacadeHandsTheRigOver) {
  c.info->PlayerCameraRoot = c.root;
  facade_->VirtualCamera = rigObj;
  facade_->ct = framing;
  framing->CameraDistance = 9.0f;
  // Emptied first, so the rig found below must have come from the facade and not from the
  // fixture's set-up.
  c.pc->VirtualCamera = nullptr;
  facade_->ChangeCamera(c.info);
  EXPECT_EQ(c.pc->VirtualCamera.get(), rig);
  EXPECT_EQ(c.pc->ct.get(), framing);
  // The zoom is taken over from the framing's current distance, here 9, and not from the 5 given
  // in the set-up.
  EXPECT_EQ(c.pc->zoom, 9.0f);
  EXPECT_EQ(rig->Follow.get(), c.root);
}

}  // namespace
}  // namespace motiontest
