/*
 * Exercises building the touch sticks onto canvases and reporting tracked widgets in the "ui"
 * dump. Each test makes its own TouchRig, runs frames so that layout and destruction take effect,
 * then reads the scene or the dump. The widget list and the touch router are shared state reached
 * through static calls, so the fixture resets both before and after each test.
 */
#include <gtest/gtest.h>

#include "game/touch/TouchRig.h"
#include "content/touch/TouchControls.h"
#include "content/touch/UiDumpRects.h"
#include "game/touch/DoubleTouchManager.h"

namespace {

class TouchControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::UiDumpRects::Reset();
    game::DoubleTouchManager::ResetShared();
  }
  void TearDown() override {
    content::UiDumpRects::Reset();
    game::DoubleTouchManager::ResetShared();
  }
};

TEST_F(TouchControlsTest, BuildPutsFourSticksOnTheCanvasAndOneRouterInTheScene) {
  TouchRig r;
  engine::SceneObject* bare = r.e.scene().CreateObject("GameCanvas");
  ASSERT_TRUE(content::TouchControls::Build(bare, nullptr));
  EXPECT_NE(bare->GetComponent<engine::Canvas>(), nullptr);
  int shown = 0;
  for (const char* name : {"mainSc", "carSc", "farSc", "flySc"}) {
    // Three of the four sticks start inactive, so the lookup has to include inactive objects.
    engine::SceneObject* o = r.e.scene().FindIncludingInactive(name);
    ASSERT_NE(o, nullptr) << name;
    auto* s = o->GetComponent<game::ScrollCircle>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->rockerStick);
    shown += o->activeSelf();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_NE(r.e.scene().Find("DoubleTouchManager"), nullptr);
  // A second canvas (a later panel) adds sticks but no second router.
  ASSERT_TRUE(content::TouchControls::Build(r.canvas->gameObject(), nullptr));
  r.Frame();
  EXPECT_EQ(r.e.scene().FindObjectsOfType<game::DoubleTouchManager>().size(), 1u);
  EXPECT_FALSE(content::TouchControls::Build(nullptr, nullptr));
}

TEST_F(TouchControlsTest, TheUiDumpListsTrackedWidgetsAsScreenFractionsUntilTheyAreDestroyed) {
  TouchRig r(1280, 720);
  content::TouchControls::RegisterDump(r.e);
  // 192x108 canvas units at the lower right corner: a tenth of the screen each way.
  engine::UiPlacement at{glm::vec2(1.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f), glm::vec2(192.0f, 108.0f)};
  engine::RectTransform* jump = engine::UiFactory::CreateRect(r.canvas->gameObject(), "jump", at);
  content::UiDumpRects::Track("buttons", "jump", jump);
  r.Frame();
  nlohmann::json ui = r.e.DumpSections()["ui"];
  ASSERT_TRUE(ui["buttons"].contains("jump")) << ui.dump();
  const nlohmann::json b = ui["buttons"]["jump"];
  // On the 1280x720 screen the widget is 128x72 pixels. Its right edge touches the screen's, so it
  // starts at 1280 - 128 = 1152, and 1152 / 1280 = 0.9. y counts from the bottom, hence 0.
  EXPECT_NEAR(b["x"].get<double>(), 0.9, 1e-4);
  EXPECT_NEAR(b["y"].get<double>(), 0.0, 1e-4);
  EXPECT_NEAR(b["w"].get<double>(), 0.1, 1e-4);
  EXPECT_NEAR(b["h"].get<double>(), 0.1, 1e-4);
  EXPECT_TRUE(b["shown"].get<bool>());
  EXPECT_TRUE(ui.contains("pointers"));  // the UI module's own part stays

  r.e.scene().Destroy(jump->gameObject());
  r.Frame();
  // "jump" was the group's sole entry, so the whole group must go, not stay behind empty.
  EXPECT_FALSE(r.e.DumpSections()["ui"].contains("buttons"));
}

}  // namespace
