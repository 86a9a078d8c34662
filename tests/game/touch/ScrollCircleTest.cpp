#include <gtest/gtest.h>

#include "TouchRig.h"

using engine::TouchPhase;

namespace {

// A finger lands on the stick's centre and moves in small steps to `to` (screen pixels), so the
// drag begins past the threshold and follows like a real thumb.
void DragTo(TouchRig& r, int finger, glm::vec2 from, glm::vec2 to, int steps = 6) {
  r.Finger(finger, TouchPhase::Began, from);
  r.Frame();
  for (int i = 1; i <= steps; ++i) {
    r.Finger(finger, TouchPhase::Moved, from + (to - from) * (float(i) / steps));
    r.Frame();
  }
}

struct ScreenCase {
  int width, height;
};

class ScrollCircleOnScreen : public ::testing::TestWithParam<ScreenCase> {};

// The knob stops on the ring and the output is a unit vector whatever the screen's size: the
// offset is measured in canvas units, so a smaller screen does not shrink the deflection.
TEST_P(ScrollCircleOnScreen, DragPastTheRingKeepsTheKnobOnTheRingAndPublishesAUnitDirection) {
  const ScreenCase sc = GetParam();
  struct Drag {
    glm::vec2 canvasOffset;
    glm::vec2 expectValue;
  } drags[] = {
      {{200.0f, 0.0f}, {1.0f, 0.0f}},      // far past the ring to the right
      {{0.0f, 40.0f}, {0.0f, 0.5f}},       // half way up
      {{-300.0f, -300.0f}, {-0.7071f, -0.7071f}},  // diagonal, past the ring
  };
  for (const Drag& d : drags) {
    TouchRig r(sc.width, sc.height);
    game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f, 400.0f));
    const glm::vec2 c = TouchRig::ScreenCentre(s);
    DragTo(r, 0, c, c + d.canvasOffset * r.scale());
    SCOPED_TRACE(testing::Message() << sc.width << "x" << sc.height << " offset " << d.canvasOffset.x << ","
                                    << d.canvasOffset.y);
    EXPECT_NEAR(s->inputValue.x, d.expectValue.x, 1e-3f);
    EXPECT_NEAR(s->inputValue.y, d.expectValue.y, 1e-3f);
    const float knobCanvas = glm::length(TouchRig::KnobScreenOffset(s)) / r.scale();
    EXPECT_NEAR(knobCanvas, std::min(glm::length(d.canvasOffset), s->astrict), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollCircleOnScreen,
                         ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{1280, 720}, ScreenCase{800, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(ScrollCircle, ReleaseRecentresTheKnobAndPublishesZero) {
  for (TouchPhase lift : {TouchPhase::Ended, TouchPhase::Canceled}) {
    TouchRig r;
    game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f));
    const glm::vec2 c = TouchRig::ScreenCentre(s);
    DragTo(r, 0, c, c + glm::vec2(0.0f, 200.0f));
    ASSERT_NEAR(s->inputValue.y, 1.0f, 1e-3f);
    r.Finger(0, lift, c + glm::vec2(0.0f, 200.0f));
    r.Frame();
    EXPECT_EQ(s->inputValue, glm::vec2(0.0f));
    EXPECT_EQ(s->rockerStick->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(s->pointerId(), game::ScrollCircle::kNoPointer);
  }
}

TEST(ScrollCircle, ATapWithoutADragChangesNothing) {
  TouchRig r;
  game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f));
  const glm::vec2 c = TouchRig::ScreenCentre(s) + glm::vec2(30.0f, 0.0f);
  r.Finger(0, TouchPhase::Began, c);
  r.Frame();
  r.Finger(0, TouchPhase::Ended, c);
  r.Frame();
  EXPECT_EQ(s->inputValue, glm::vec2(0.0f));
  EXPECT_EQ(s->rockerStick->transform()->localPosition(), glm::vec3(0.0f));
}

TEST(ScrollCircle, ALockedAxisStaysAtZero) {
  struct Case {
    bool horizontal, vertical;
    glm::vec2 expect;
  } cases[] = {{true, false, {0.5f, 0.0f}}, {false, true, {0.0f, 0.25f}}};
  for (const Case& k : cases) {
    TouchRig r(1920, 1080);
    game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f));
    s->Horizontal = k.horizontal;
    s->Vertical = k.vertical;
    const glm::vec2 c = TouchRig::ScreenCentre(s);
    DragTo(r, 0, c, c + glm::vec2(40.0f, 20.0f));
    EXPECT_NEAR(s->inputValue.x, k.expect.x, 1e-4f);
    EXPECT_NEAR(s->inputValue.y, k.expect.y, 1e-4f);
    EXPECT_NEAR(s->rockerStick->transform()->localPosition().x, k.expect.x * 80.0f, 1e-3f);
    EXPECT_NEAR(s->rockerStick->transform()->localPosition().y, k.expect.y * 80.0f, 1e-3f);
  }
}

// A thumb on the walking stick and another on a second stick: each stick follows its own finger,
// and lifting one finger leaves the other stick deflected.
TEST(ScrollCircle, TwoFingersOnTwoSticksNeverTakeEachOthersDrag) {
  TouchRig r;
  game::ScrollCircle* left = r.AddStick("left", glm::vec2(300.0f, 300.0f));
  game::ScrollCircle* right = r.AddStick("right", glm::vec2(1600.0f, 300.0f));
  const glm::vec2 a = TouchRig::ScreenCentre(left), b = TouchRig::ScreenCentre(right);
  const float k = r.scale();
  r.Finger(0, TouchPhase::Began, a);
  r.Frame();
  r.Finger(1, TouchPhase::Began, b);
  r.Frame();
  for (int i = 1; i <= 6; ++i) {
    r.Finger(0, TouchPhase::Moved, a + glm::vec2(0.0f, 200.0f * k) * (i / 6.0f));
    r.Finger(1, TouchPhase::Moved, b + glm::vec2(200.0f * k, 0.0f) * (i / 6.0f));
    r.Frame();
  }
  EXPECT_NEAR(left->inputValue.x, 0.0f, 1e-3f);
  EXPECT_NEAR(left->inputValue.y, 1.0f, 1e-3f);
  EXPECT_NEAR(right->inputValue.x, 1.0f, 1e-3f);
  EXPECT_NEAR(right->inputValue.y, 0.0f, 1e-3f);

  // The right thumb wanders over the left stick while still held: the left stick stays with its own.
  r.Finger(1, TouchPhase::Moved, a + glm::vec2(-40.0f * k, 0.0f));
  r.Frame();
  EXPECT_NEAR(left->inputValue.y, 1.0f, 1e-3f);
  EXPECT_NEAR(right->inputValue.x, -1.0f, 1e-3f);

  r.Finger(1, TouchPhase::Ended, a);
  r.Frame();
  EXPECT_EQ(right->inputValue, glm::vec2(0.0f));
  EXPECT_NEAR(left->inputValue.y, 1.0f, 1e-3f);
  EXPECT_EQ(left->pointerId(), 0);
}

// A second finger landing on a stick that a thumb already holds neither moves nor releases it.
TEST(ScrollCircle, ASecondFingerOnAHeldStickIsIgnored) {
  TouchRig r;
  game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f));
  const glm::vec2 c = TouchRig::ScreenCentre(s);
  const float k = r.scale();
  DragTo(r, 0, c, c + glm::vec2(200.0f * k, 0.0f));
  DragTo(r, 1, c, c + glm::vec2(0.0f, -200.0f * k));
  EXPECT_NEAR(s->inputValue.x, 1.0f, 1e-3f);
  EXPECT_NEAR(s->inputValue.y, 0.0f, 1e-3f);
  r.Finger(1, TouchPhase::Ended, c);
  r.Frame();
  EXPECT_NEAR(s->inputValue.x, 1.0f, 1e-3f);
  EXPECT_NEAR(s->rockerStick->transform()->localPosition().x, 80.0f, 1e-3f);
}

TEST(ScrollCircle, ResetAndHidingMidDragZeroTheStick) {
  for (bool hide : {false, true}) {
    TouchRig r;
    game::ScrollCircle* s = r.AddStick("stick", glm::vec2(400.0f));
    const glm::vec2 c = TouchRig::ScreenCentre(s);
    DragTo(r, 0, c, c + glm::vec2(100.0f, 100.0f));
    ASSERT_GT(glm::length(s->inputValue), 0.9f);
    if (hide) s->gameObject()->SetActive(false);
    else s->ResetScroll();
    EXPECT_EQ(s->inputValue, glm::vec2(0.0f));
    EXPECT_EQ(s->rockerStick->transform()->localPosition(), glm::vec3(0.0f));
    if (hide) continue;
    // A reset stick is free again: the same finger's next drag moves it.
    r.Finger(0, TouchPhase::Moved, c + glm::vec2(-150.0f, 0.0f));
    r.Frame();
    EXPECT_NEAR(s->inputValue.x, -1.0f, 1e-3f);
  }
}

}  // namespace
