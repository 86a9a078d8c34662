#include <gtest/gtest.h>

#include "engine/ui/SafeAreaGroup.h"
#include "UiRig.h"

namespace {

// Widgets anchored in a safe-area group follow the cut-out as it moves from edge to edge, at the
// canvas' scale; without insets the group is the whole screen. The table is a phone turned over and
// back, then a tablet with rounded corners.
TEST(SafeAreaGroup, WidgetsAnchoredInsideFollowTheCutOut) {
  UiRig r(2400, 1080);
  r.canvas->matchWidthOrHeight = 1.0f;  // 1 canvas unit = 1080/1080 px here
  engine::RectTransform* safe = engine::UiFactory::CreateStretched(r.root(), "SafeArea");
  safe->gameObject()->AddComponent<engine::SafeAreaGroup>();
  engine::RectTransform* left = engine::UiFactory::CreateRect(safe->gameObject(), "stick", Place({0, 0}, {0, 0}, {40, 40}, {200, 200}));
  engine::RectTransform* right = engine::UiFactory::CreateRect(safe->gameObject(), "jump", Place({1, 0}, {1, 0}, {-40, 40}, {150, 150}));
  engine::RectTransform* top = engine::UiFactory::CreateRect(safe->gameObject(), "money", Place({0, 1}, {0, 1}, {40, -40}, {300, 50}));
  const struct {
    const char* name;
    glm::ivec2 screen;
    engine::ScreenInsets insets;
  } steps[] = {
      {"no cut-out", {2400, 1080}, {}},
      {"cut-out on the left", {2400, 1080}, {110, 0, 0, 0}},
      {"turned over: on the right", {2400, 1080}, {0, 110, 0, 0}},
      {"a smaller phone", {1600, 720}, {0, 64, 0, 0}},
      {"a tablet's corners", {2048, 1536}, {40, 40, 40, 40}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    r.input->SetScreenSize(s.screen.x, s.screen.y);
    r.input->SetHostSafeInsets(s.insets);
    r.ui->UpdateLayout();
    const float k = static_cast<float>(s.screen.y) / 1080.0f;  // pixels per canvas unit
    const float w = static_cast<float>(s.screen.x), h = static_cast<float>(s.screen.y);
    const engine::UiRect sr = safe->GetScreenRect();
    EXPECT_NEAR(sr.x, s.insets.left, 0.01f);
    EXPECT_NEAR(sr.y, s.insets.bottom, 0.01f);
    EXPECT_NEAR(sr.xMax(), w - s.insets.right, 0.01f);
    EXPECT_NEAR(sr.yMax(), h - s.insets.top, 0.01f);
    EXPECT_NEAR(left->GetScreenRect().x, s.insets.left + 40 * k, 0.01f);
    EXPECT_NEAR(left->GetScreenRect().y, s.insets.bottom + 40 * k, 0.01f);
    EXPECT_NEAR(right->GetScreenRect().xMax(), w - s.insets.right - 40 * k, 0.01f);
    EXPECT_NEAR(top->GetScreenRect().yMax(), h - s.insets.top - 40 * k, 0.01f);
    EXPECT_NEAR(left->GetScreenRect().width, 200 * k, 0.01f) << "sizes keep the canvas' scale";
  }
}

}  // namespace
