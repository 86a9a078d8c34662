/*
 * Drives the touch item through simulated fingers, mouse calls and keys, and checks how its
 * display model scales, turns and returns to its start pose. Fingers are queued on the rig's
 * input, and the next frame delivers them through the router to the item, so checks come after a
 * frame has run. Some tests skip that path and call the item's or router's methods directly to pin
 * down a single step. Layers, the shared router and the log are global state, so they are reset on
 * both sides of each test.
 */
#include <gtest/gtest.h>

#include "TouchRig.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/touch/DoubleTouchManager.h"
#include "game/touch/TouchItem.h"

using engine::TouchPhase;

namespace {

// SetUp gives this layer number the name "touchItem"; items are expected to be on it once they
// have started.
constexpr int kItemLayer = 9;

// A display model behind a full-screen UI panel that carries the item, as a shop shows a car:
// the router finds the item through the UI pick.
class TouchItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Layers::Reset();
    // The name must exist before the frame at the end of SetUp, in which the item starts and
    // changes layer.
    engine::Layers::SetName(kItemLayer, "touchItem");
    game::DoubleTouchManager::ResetShared();
    engine::Log::Reset();
    router = r.e.scene().CreateObject("DoubleTouchManager")->AddComponent<game::DoubleTouchManager>();
    model = r.e.scene().CreateObject("model");
    auto* panel = engine::UiFactory::CreateStretched(r.canvas->gameObject(), "showcase");
    panel->gameObject()->AddComponent<engine::Image>();
    item = panel->gameObject()->AddComponent<game::TouchItem>();
    // Set before the first frame because starting records this model's pose as the one to restore.
    item->moveobj = model->transform();
    r.Frame();
  }
  void TearDown() override {
    engine::Layers::Reset();
    game::DoubleTouchManager::ResetShared();
    engine::Log::Reset();
  }
  glm::vec3 Scale() const { return model->transform()->localScale(); }

  // Two fingers come down `from` pixels apart and move to `to` pixels apart (finger 1 moves).
  void Pinch(float from, float to) {
    // Both fingers share one height, so their distance is exactly `from`, then `to`, in pixels.
    const glm::vec2 a(300.0f, 360.0f);
    r.Finger(0, TouchPhase::Began, a);
    r.Frame();
    r.Finger(1, TouchPhase::Began, a + glm::vec2(from, 0.0f));
    r.Frame();
    r.Finger(1, TouchPhase::Moved, a + glm::vec2(to, 0.0f));
    r.Frame();
  }
  void Lift() {
    // Both ends are queued before one frame, so the two fingers are released together.
    r.Finger(1, TouchPhase::Ended, glm::vec2(0.0f));
    r.Finger(0, TouchPhase::Ended, glm::vec2(0.0f));
    r.Frame();
  }

  // Owns the engine and its scene; the pointers below are borrowed from it and stay valid as long
  // as it lives.
  TouchRig r;
  game::DoubleTouchManager* router = nullptr;
  engine::SceneObject* model = nullptr;
  game::TouchItem* item = nullptr;
};

TEST_F(TouchItemTest, StartRecordsThePoseAndMovesTheItemToItsLayer) {
  EXPECT_EQ(game::DoubleTouchManager::GetIntance(), router);
  EXPECT_EQ(item->gameObject()->layer(), kItemLayer);
  EXPECT_EQ(item->originScale, glm::vec3(1.0f));
  EXPECT_FALSE(item->istouch1);
}

TEST_F(TouchItemTest, APinchScalesWithinItsBounds) {
  struct Case {
    float from, to;
    float expect;
  } cases[] = {
      {200.0f, 220.0f, 1.2f},  // 20 px wider: +0.2
      {200.0f, 300.0f, 1.3f},  // +1 is clamped to the upper bound
      {300.0f, 100.0f, 0.9f},  // pinching in never goes below the lower bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    // Scaling builds on the current size, so without this the previous case's result would be the
    // starting point.
    model->transform()->SetLocalScale(glm::vec3(1.0f));
    Pinch(c.from, c.to);
    EXPECT_TRUE(item->istouch2);
    EXPECT_NEAR(Scale().x, c.expect, 1e-4f);
    EXPECT_NEAR(Scale().y, c.expect, 1e-4f);
    EXPECT_NEAR(Scale().z, c.expect, 1e-4f);
    Lift();
    EXPECT_FALSE(item->istouch1);
    EXPECT_FALSE(item->istouch2);
    EXPECT_EQ(item->touch1ID, -1);
    EXPECT_EQ(item->touch2ID, -1);
  }
}

TEST_F(TouchItemTest, OneFingerRecordsButDoesNotScale) {
  r.Finger(0, TouchPhase::Began, glm::vec2(500.0f, 300.0f));
  r.Frame();
  EXPECT_TRUE(item->istouch1);
  EXPECT_EQ(item->touch1ID, 0);
  r.Finger(0, TouchPhase::Moved, glm::vec2(560.0f, 300.0f));
  r.Frame();
  // The item keeps following a single finger's position even though the model's scale stays as it
  // was.
  EXPECT_EQ(item->oldPos1, glm::vec2(560.0f, 300.0f));
  EXPECT_EQ(Scale(), glm::vec3(1.0f));
  r.Finger(0, TouchPhase::Ended, glm::vec2(560.0f, 300.0f));
  r.Frame();
  EXPECT_FALSE(item->istouch1);
  EXPECT_EQ(item->touch1ID, -1);
}

// Counted in real time: a paused game (time scale 0) still puts the model back.
TEST_F(TouchItemTest, TenSecondsWithoutATouchRestoreTheStartPoseAlsoWhilePaused) {
  model->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
  // Records the pose again, now with a 30 degree turn, so the restore can be told apart from a
  // plain reset to zero.
  item->InitData();
  Pinch(200.0f, 300.0f);
  Lift();
  // Differs from the recorded 30 degrees, so both scale and rotation have something to restore.
  model->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 75.0f, 0.0f));
  engine::Time::SetTimeScale(0.0f);
  const double lifted = engine::Time::realtimeSinceStartup();
  const double gameTime = engine::Time::time();
  r.Frame(285);  // 9.5 s
  EXPECT_NEAR(Scale().x, 1.3f, 1e-4f);
  EXPECT_NEAR(model->transform()->localEulerAngles().y, 75.0f, 1e-3f);
  r.Frame(30);  // 10.5 s
  EXPECT_GE(engine::Time::realtimeSinceStartup() - lifted, 10.0);
  EXPECT_NEAR(Scale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(model->transform()->localEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_NEAR(engine::Time::time(), gameTime, 1e-9);  // game time stood still
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(TouchItemTest, AHeldFingerOrTheMouseKeepsThePose) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse item" : "finger resting");
    model->transform()->SetLocalScale(glm::vec3(1.2f));
    if (mouse) {
      router->SetMouseObj(item);
    } else {
      r.Finger(0, TouchPhase::Began, glm::vec2(500.0f, 300.0f));
    }
    // Longer than the ten second wait, so an idle count that ran during the hold would already
    // have restored the scale.
    r.Frame(360);  // 12 s
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5f);
    router->SetMouseObj(nullptr);
    if (!mouse) r.Finger(0, TouchPhase::Ended, glm::vec2(500.0f, 300.0f));
    r.Frame(2);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5f);  // the wait starts at the release
    // With the two frames above, 307 frames or about 10.2 s have passed since the release.
    r.Frame(305);
    EXPECT_NEAR(Scale().x, 1.0f, 1e-5f);
  }
}

TEST_F(TouchItemTest, ALostTouchIndexClearsTheFingerState) {
  item->touch1ID = 4;
  item->istouch1 = true;
  item->Touch1(3);  // no touches at all this frame
  EXPECT_FALSE(item->istouch1);
  EXPECT_EQ(item->touch1ID, -1);
  EXPECT_EQ(item->touch1Index, -1);

  // The first half left the index at -1, so a full two-finger state is built by hand. Losing the
  // second finger's touch must drop the first finger too.
  item->touch1Index = 0;
  item->touch1ID = 1;
  item->touch2ID = 2;
  item->istouch1 = true;
  item->Touch2(1);
  EXPECT_FALSE(item->istouch1);
  EXPECT_FALSE(item->istouch2);
  EXPECT_EQ(item->touch1ID, -1);
  EXPECT_EQ(item->touch2ID, -1);
}

TEST_F(TouchItemTest, TheMouseWheelAndDragScaleAndTurnOnlyAboutTheVerticalAxis) {
  // The wheel amount is added straight to the scale, with the same 0.9 to 1.3 bounds as a pinch: 1
  // + 0.2 gives 1.2.
  item->OnMouseWheelFountion(0.2f);
  EXPECT_NEAR(Scale().x, 1.2f, 1e-5f);
  item->OnMouseWheelFountion(5.0f);
  EXPECT_NEAR(Scale().y, 1.3f, 1e-5f);
  item->OnMouseWheelFountion(-5.0f);
  EXPECT_NEAR(Scale().z, 0.9f, 1e-5f);

  // Sets the position from which the following move measures its 30 px.
  item->SingleBeganOperation(glm::vec2(100.0f, 100.0f));
  item->SingleMovedOperation(glm::vec2(130.0f, 160.0f));  // 30 px right, 60 px up, in a 1/30 s frame
  const glm::vec3 e = model->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  // Compared as an angle difference because -10 and 350 degrees are the same heading.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(e.y, -10.0f), 0.0f, 0.5f);  // -30 * 1/30 * 10
  EXPECT_EQ(item->oldPos1, glm::vec2(130.0f, 160.0f));
}

// The physics pick comes first: a collider under the finger on the item layer finds its item.
TEST_F(TouchItemTest, ThePhysicsPickFindsTheItemUnderTheFinger) {
  r.e.AddModule<engine::PhysicsWorld>();
  engine::SceneObject* cam = r.e.scene().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  engine::SceneObject* car = r.e.scene().CreateObject("car");
  // Straight ahead of the camera at the origin, so the ray through the screen centre (640, 360)
  // meets the box.
  car->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 10.0f));
  car->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f));
  auto* carItem = car->AddComponent<game::TouchItem>();
  router->layer = engine::Layers::Mask(kItemLayer);
  // Lets the new item start and move the car to the item layer, which the mask above selects.
  r.Frame();
  EXPECT_EQ(router->RayDetection(glm::vec2(640.0f, 360.0f)), carItem);
  // The full-screen panel also covers this point, yet the result is null: this call does not fall
  // back to the UI pick.
  EXPECT_EQ(router->RayDetection(glm::vec2(20.0f, 20.0f)), nullptr);
  // Same point, but the mask now selects layer 10, so the car on layer 9 is passed over.
  router->layer = engine::Layers::Mask(kItemLayer + 1);
  EXPECT_EQ(router->RayDetection(glm::vec2(640.0f, 360.0f)), nullptr);
}

TEST_F(TouchItemTest, TheBackKeyQuitsAtOnce) {
  // Capture has to begin before the frame that handles the key, or the message would be missed.
  engine::Log::StartCapture();
  r.input->QueueKey(engine::KeyCode::Escape, true);
  r.Frame();
  EXPECT_TRUE(r.e.quitRequested());
  EXPECT_TRUE(engine::Log::CapturedContains("按下ESC退出"));
  engine::Log::StopCapture();
}

}  // namespace
