#include <gtest/gtest.h>

#include <cmath>

#include "UiRig.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

using engine::RectTransform;
using engine::UiFactory;
using engine::UiRect;

namespace {

void ExpectRect(const UiRect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.width, w, 0.01f) << what;
  EXPECT_NEAR(r.height, h, 0.01f) << what;
}

}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightRatiosGeometrically) {
  struct Case {
    int w, h;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 2.0f / 3.0f}, {1920, 1080, 1.0f}, {3840, 2160, 2.0f},
      {2400, 1080, 1.1180340f},  // wider phone: sqrt(1.25 * 1)
      {1080, 1920, 1.0f},        // portrait: the two ratios cancel out
  };
  for (const Case& c : cases) {
    UiRig rig(c.w, c.h);
    EXPECT_NEAR(rig.canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
    rig.ui->UpdateLayout();
    const glm::vec2 size = rig.canvas->size();
    EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 1e-2f);
    // The canvas object itself sits on the screen centre, scaled.
    EXPECT_NEAR(rig.canvas->transform()->position().x, c.w * 0.5f, 1e-3f);
    EXPECT_NEAR(rig.canvas->transform()->lossyScale().x, c.scale, 1e-5f);
  }
}

// The top-right button of a HUD, measured on two phones: the margin and size scale with the
// canvas, the corner stays in the corner.
TEST(RectLayout, TopRightCornerAtTwoScreenSizes) {
  UiRig rig(1280, 720);
  RectTransform* rt = UiFactory::CreateRect(rig.root(), "Pause", Place({1, 1}, {1, 1}, {-20, -20}, {200, 100}));
  rig.ui->UpdateLayout();
  const float s = 2.0f / 3.0f;
  ExpectRect(rt->GetScreenRect(), 1280 - 220 * s, 720 - 120 * s, 200 * s, 100 * s, "1280x720");
  EXPECT_NEAR(rt->GetScreenRect().xMax(), 1266.667f, 0.01f);

  rig.Resize(1920, 1080);
  ExpectRect(rt->GetScreenRect(), 1700, 960, 200, 100, "1920x1080");
  // The anchored position holds through the resize although the local position moved.
  EXPECT_NEAR(rt->anchoredPosition().x, -20.0f, 1e-4f);
  EXPECT_NEAR(rt->anchoredPosition().y, -20.0f, 1e-4f);
  EXPECT_NEAR(rt->transform()->localPosition().x, 960.0f - 20.0f, 1e-3f);
}

TEST(RectLayout, AnchorsAndPivotsPlaceRectsAtEveryScreenSize) {
  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    // Expected rectangle in canvas units from the canvas's lower-left corner, for a canvas of size C.
    std::function<UiRect(glm::vec2 C)> expect;
  };
  const std::vector<Case> cases = {
      {"lower left", {0, 0}, {0, 0}, {0, 0}, {40, 30}, {300, 60}, [](glm::vec2) { return UiRect{40, 30, 300, 60}; }},
      {"bottom centre, pivot at its bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {400, 40},
       [](glm::vec2 C) { return UiRect{C.x / 2 - 200, 50, 400, 40}; }},
      {"centre pivot off-centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {10, -10}, {80, 40},
       [](glm::vec2 C) { return UiRect{C.x / 2 + 10 - 20, C.y / 2 - 10 - 30, 80, 40}; }},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50},
       [](glm::vec2 C) { return UiRect{50, 25, C.x - 100, C.y - 50}; }},
      {"top bar stretched sideways", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 30},
       [](glm::vec2 C) { return UiRect{20, C.y - 40, C.x - 40, 30}; }},
      {"right column stretched vertically", {1, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {120, -200},
       [](glm::vec2 C) { return UiRect{C.x - 125, 100, 120, C.y - 200}; }},
  };
  const glm::ivec2 screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};
  for (const Case& c : cases) {
    UiRig rig(1280, 720);
    RectTransform* rt = UiFactory::CreateRect(rig.root(), c.name, {});
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.pos);
    for (glm::ivec2 sc : screens) {
      rig.Resize(sc.x, sc.y);
      const float s = rig.canvas->scaleFactor();
      const UiRect want = c.expect(rig.canvas->size());
      ExpectRect(rt->GetScreenRect(), want.x * s, want.y * s, want.width * s, want.height * s,
                 std::string(c.name) + " at " + std::to_string(sc.x) + "x" + std::to_string(sc.y));
    }
  }
}

// A child laid out in a panel follows the panel; the panel's size change moves the child only
// through its anchors.
TEST(RectLayout, NestedRectFollowsItsParentsAnchors) {
  UiRig rig(1920, 1080);
  RectTransform* panel = UiFactory::CreateRect(rig.root(), "Panel", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600}));
  RectTransform* close = UiFactory::CreateRect(panel->gameObject(), "Close", Place({1, 1}, {0.5f, 0.5f}, {-40, -40}, {60, 60}));
  rig.ui->UpdateLayout();
  ExpectRect(close->GetScreenRect(), 960 + 400 - 40 - 30, 540 + 300 - 40 - 30, 60, 60, "before");
  panel->SetSizeDelta({1000, 600});
  rig.ui->UpdateLayout();
  ExpectRect(close->GetScreenRect(), 960 + 500 - 70, 540 + 300 - 70, 60, 60, "after the panel grew");
  // Moving the panel by its anchored position moves the child with it.
  panel->SetAnchoredPosition({-100, 50});
  EXPECT_NEAR(close->ScreenCenter().x, 960 - 100 + 500 - 40, 1e-3f);
  EXPECT_NEAR(close->ScreenCenter().y, 540 + 50 + 300 - 40, 1e-3f);
}

// The minimap marker turns about the screen normal: its corners turn about its pivot, and hit
// tests and local points follow the turn.
TEST(RectLayout, RotationTurnsCornersAboutThePivot) {
  UiRig rig(1920, 1080);
  RectTransform* marker = UiFactory::CreateRect(rig.root(), "Marker", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20}));
  marker->transform()->SetLocalEulerAngles({0, 0, 90});
  rig.ui->UpdateLayout();
  ExpectRect(marker->GetScreenRect(), 960 - 10, 540 - 50, 20, 100, "turned a quarter");
  const auto corners = marker->GetScreenCorners();
  // Positive angles turn counter-clockwise on the screen: the lower-left corner goes to the lower right.
  EXPECT_NEAR(corners[0].x, 960 + 10, 1e-3f);
  EXPECT_NEAR(corners[0].y, 540 - 50, 1e-3f);
  EXPECT_TRUE(marker->ContainsScreenPoint({960, 540 + 45}));
  EXPECT_FALSE(marker->ContainsScreenPoint({960 + 45, 540}));
  glm::vec2 local;
  ASSERT_TRUE(marker->ScreenPointToLocal({960, 540 + 30}, local));
  EXPECT_NEAR(local.x, 30.0f, 1e-3f);
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST(RectLayout, ScreenAndCanvasPointsMapBothWays) {
  UiRig rig(1280, 720);
  const glm::vec2 c = rig.canvas->ScreenToCanvas({1280, 0});
  EXPECT_NEAR(c.x, 960.0f, 1e-3f);  // the canvas is 1920 units wide, origin at its centre
  EXPECT_NEAR(c.y, -540.0f, 1e-3f);
  const glm::vec2 back = rig.canvas->CanvasToScreen(c);
  EXPECT_NEAR(back.x, 1280.0f, 1e-3f);
  EXPECT_NEAR(back.y, 0.0f, 1e-3f);
}

// A floating text put at the screen point of a world point lands where the camera shows it.
TEST(RectLayout, WorldPointToCanvasThroughTheCamera) {
  UiRig rig(1280, 720);
  engine::SceneObject* camObj = rig.e.scene().CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  engine::Camera* cam = camObj->AddComponent<engine::Camera>();
  glm::vec2 p;
  ASSERT_TRUE(rig.canvas->WorldToCanvas(*cam, {0, 0, 10}, p));
  EXPECT_NEAR(p.x, 0.0f, 1e-2f);
  EXPECT_NEAR(p.y, 0.0f, 1e-2f);
  glm::vec2 screen;
  ASSERT_TRUE(engine::Canvas::WorldToScreen(*cam, {1, 0, 10}, screen));
  EXPECT_GT(screen.x, 640.0f);  // +X is to the right
  EXPECT_FALSE(rig.canvas->WorldToCanvas(*cam, {0, 0, -10}, p)) << "behind the camera";

  RectTransform* label = UiFactory::CreateRect(rig.root(), "Label", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}));
  label->transform()->SetPosition(glm::vec3(screen, 0.0f));
  EXPECT_NEAR(label->ScreenCenter().x, screen.x, 1e-3f);
  EXPECT_NEAR(label->ScreenCenter().y, screen.y, 1e-3f);
}
