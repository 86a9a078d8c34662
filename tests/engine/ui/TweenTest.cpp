/*
 * Runs delays and value tweens on a fixed clock of 30 frames a second and checks in which frame
 * they write, complete or stop. Tweens is a static front-end; a TweenModule added to the engine
 * advances what it creates, and does so inside RunFrames, so callbacks of running tweens come from
 * there. The exception is Kill with true, which finishes a tween on the spot. A target ties a
 * tween to an object, so that it can be killed through the object or end with it.
 */
#include <gtest/gtest.h>

#include "UiRig.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenModule.h"

using engine::Ease;
using engine::Tweens;

namespace {

// 30 frames a second: frame n ends at n / 30 s.
struct TweenRig {
  TweenRig() : e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}) { tweens = e.AddModule<engine::TweenModule>(e); }
  engine::Engine e;
  engine::TweenModule* tweens;
};

}  // namespace

TEST(Tween, DelayFiresInTheFirstFrameItsTimeHasPassed) {
  TweenRig rig;
  std::vector<uint64_t> fired;
  Tweens::Delay(1.0f, [&] { fired.push_back(rig.e.time().frameCount); });
  Tweens::Delay(0.01f, [&] { fired.push_back(rig.e.time().frameCount); });
  Tweens::Delay(0.0f, [&] { fired.push_back(rig.e.time().frameCount); });
  rig.e.RunFrames(40);
  // Both short delays fire in frame 1: 0.01 s is less than a frame's 0.033 s, and a zero delay
  // waits for the first frame instead of firing at the call. The order follows the time, not the
  // order of creation.
  EXPECT_EQ(fired, (std::vector<uint64_t>{1, 1, 30}));
  EXPECT_EQ(rig.tweens->activeCount(), 0u);
}

TEST(Tween, ValueTweenEasesAndEndsExactly) {
  struct Case {
    Ease ease;
    float atHalf;  // from 0 to 10 over 1 s, after 15 frames
  };
  // Halfway, OutQuad is 1 - 0.5 * 0.5 = 0.75, InQuad is 0.5 * 0.5 = 0.25, and InOutCubic is
  // symmetric, so it passes through 0.5.
  const Case cases[] = {{Ease::Linear, 5.0f}, {Ease::OutQuad, 7.5f}, {Ease::InQuad, 2.5f}, {Ease::InOutCubic, 5.0f}};
  for (const Case& c : cases) {
    TweenRig rig;
    float v = -1.0f;
    bool done = false;
    Tweens::To(0.0f, 10.0f, 1.0f, [&](float x) { v = x; }).SetEase(c.ease).OnComplete([&] { done = true; });
    rig.e.RunFrames(15);
    EXPECT_NEAR(v, c.atHalf, 1e-3f) << static_cast<int>(c.ease);
    EXPECT_FALSE(done);
    rig.e.RunFrames(15);
    // The last write is the end value itself, not the nearest step, and completion comes in the
    // same 30th frame.
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_TRUE(done);
  }
}

// The start-up notice: chain A fades the "Bg" group from 1 to 0 after 2 s and hides the panel;
// chain B starts the scene load after 1 s.
TEST(Tween, StartUpNoticeChainsRunOnTheirOwnClocks) {
  UiRig rig;
  engine::SceneObject* panel = rig.e.scene().CreateObject("UIHelth", rig.root());
  engine::SceneObject* bg = rig.e.scene().CreateObject("Bg", panel);
  engine::CanvasGroup* group = bg->AddComponent<engine::CanvasGroup>();
  double loadAt = -1.0;
  Tweens::Delay(2.0f, [&] {
    // The fade is created only when the outer delay fires, so its second starts there. It has the
    // group as its own target; the panel is the target of the delay alone.
    Tweens::To(1.0f, 0.0f, 1.0f, [&](float a) { group->alpha = a; }).SetTarget(group).OnComplete([&] { panel->SetActive(false); });
  }).SetTarget(panel);
  Tweens::Delay(1.0f, [&] { loadAt = rig.e.time().time; }).SetTarget(panel);
  rig.e.RunFrames(30);
  EXPECT_NEAR(loadAt, 1.0, 1e-4);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  rig.e.RunFrames(30 + 15);  // 2.5 s: the fade runs from the frame after the 2 s delay
  EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
  EXPECT_TRUE(panel->activeSelf());
  // That makes 91 frames: the fade ends in frame 90, 30 frames after the delay fired in frame 60,
  // and one frame is to spare.
  rig.e.RunFrames(16);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(panel->activeSelf());
}

TEST(Tween, ScaledTweensStopWhilePausedRealTimeOnesGoOn) {
  TweenRig rig;
  float scaled = 0, real = 0;
  Tweens::To(0, 1, 1, [&](float v) { scaled = v; });
  Tweens::To(0, 1, 1, [&](float v) { real = v; }).SetRealTime();
  rig.e.RunFrames(15);
  // Both tweens are halfway here. With a scale of 0 the real-time one covers its second half,
  // while the scaled one holds 0.5 and needs 15 more frames once the scale is back at 1.
  engine::Time::SetTimeScale(0.0f);
  rig.e.RunFrames(15);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(real, 1.0f);
  engine::Time::SetTimeScale(1.0f);
  rig.e.RunFrames(15);
  EXPECT_FLOAT_EQ(scaled, 1.0f);
}

TEST(Tween, DestroyedTargetEndsItQuietly) {
  TweenRig rig;
  engine::SceneObject* label = rig.e.scene().CreateObject("UItext");
  int writes = 0;
  bool done = false;
  engine::Tween t = Tweens::To(0, 1, 1, [&](float) { ++writes; }).SetTarget(label).OnComplete([&] { done = true; });
  rig.e.RunFrames(3);
  rig.e.scene().Destroy(label);
  // Forty frames are longer than the tween's one second, so a tween that had survived its target
  // would have written again and completed.
  rig.e.RunFrames(40);
  EXPECT_EQ(writes, 3);
  EXPECT_FALSE(done);
  EXPECT_FALSE(t.IsActive());
  t.SetDelay(3).Kill(true);  // a handle of a finished tween does nothing
  EXPECT_FALSE(done);
}

TEST(Tween, KillStopsOrCompletes) {
  TweenRig rig;
  engine::SceneObject* obj = rig.e.scene().CreateObject("Legend");
  float v = 0;
  int completions = 0;
  engine::Tween a = Tweens::To(0, 338, 1, [&](float x) { v = x; }).SetTarget(obj).OnComplete([&] { ++completions; });
  rig.e.RunFrames(3);
  // Kill with true writes the end value and runs the completion callback before it returns; no
  // frame has to pass.
  a.Kill(true);
  EXPECT_FLOAT_EQ(v, 338.0f);
  EXPECT_EQ(completions, 1);
  Tweens::To(0, 1, 1, [&](float x) { v = x; }).SetTarget(obj);
  Tweens::To(0, 1, 1, [&](float x) { v = x; }).SetTarget(obj);
  // Returns how many tweens it ended. The first one, already finished by its own Kill, is not
  // counted.
  EXPECT_EQ(Tweens::Kill(obj), 2);
  rig.e.RunFrames(3);
  EXPECT_FLOAT_EQ(v, 338.0f) << "killed without completing: nothing written";
  EXPECT_EQ(rig.tweens->activeCount(), 0u);
}

TEST(Tween, HelpersTweenTheirWidgets) {
  UiRig rig(1920, 1080);
  // The panel is anchored by its right edge and moved right by its own width of 338, so it starts
  // just outside the screen and slides in.
  engine::RectTransform* legend = engine::UiFactory::CreateRect(rig.root(), "Legend", Place({1, 0.5f}, {1, 0.5f}, {338, 0}, {338, 600}));
  engine::CanvasGroup* g = legend->gameObject()->AddComponent<engine::CanvasGroup>();
  Tweens::AnchorMove(legend, {0, 0}, 0.5f);
  Tweens::Fade(g, 0.0f, 0.5f);
  Tweens::Scale(legend->gameObject(), glm::vec3(0.8f), 0.1f);
  // The 0.1 s scale tween is done after 3 frames, while the 0.5 s move and fade need 15. The three
  // run side by side on one widget without disturbing each other.
  rig.e.RunFrames(3);
  EXPECT_NEAR(legend->transform()->localScale().x, 0.8f, 1e-5f);
  rig.e.RunFrames(12);
  EXPECT_NEAR(legend->anchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(g->alpha, 0.0f);
}

// Without a tween module the front-end answers with empty handles.
TEST(Tween, NoModuleMeansEmptyHandles) {
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  bool fired = false;
  // The callback is dropped, not kept for later, and the returned handle can still be asked
  // whether it is active.
  engine::Tween t = Tweens::Delay(0.0f, [&] { fired = true; });
  e.RunFrames(2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(fired);
}
