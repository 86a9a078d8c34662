#include <gtest/gtest.h>

#include <cmath>

#include "UiRig.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTexture.h"

using engine::Image;
using engine::UiDrawList;
using engine::UiFactory;

namespace {

// An atlas with one 200x100 picture and one 64x64 frame with 16-pixel edges.
std::unique_ptr<engine::SpriteAtlas> TestAtlas() {
  std::vector<engine::SpriteAtlas::Picture> pics(2);
  pics[0].name = "wide";
  pics[0].width = 200, pics[0].height = 100;
  pics[0].rgba.assign(200 * 100 * 4, 200);
  pics[1].name = "frame";
  pics[1].width = 64, pics[1].height = 64;
  pics[1].rgba.assign(64 * 64 * 4, 255);
  pics[1].border = {16, 16, 16, 16};
  return engine::SpriteAtlas::Pack("Test/atlas", pics);
}

float QuadArea(const UiDrawList& l, size_t q) {
  const auto& v = l.vertices();
  float a = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 p = v[q * 4 + i].position, n = v[q * 4 + (i + 1) % 4].position;
    a += p.x * n.y - n.x * p.y;
  }
  return std::abs(a) * 0.5f;
}

float TotalArea(const UiDrawList& l) {
  float a = 0.0f;
  for (size_t q = 0; q < l.quadCount(); ++q) a += QuadArea(l, q);
  return a;
}

struct DrawRig : UiRig {
  DrawRig() : UiRig(1920, 1080) {}
  Image* Add(glm::vec2 centre, glm::vec2 size) {
    return UiFactory::CreateImage(root(), "Image", Place({0, 0}, {0.5f, 0.5f}, centre, size));
  }
  const UiDrawList& Draw() {
    ui->UpdateLayout();
    return ui->BuildDrawList();
  }
};

}  // namespace

// The HUD's health bar: 62 % full shows the left 62 % of the bar and of its picture.
TEST(ImageDraw, HorizontalAndVerticalFillsCutTheRectangleAndThePicture) {
  DrawRig rig;
  auto atlas = TestAtlas();
  Image* bar = rig.Add({500, 500}, {300, 20});
  bar->sprite = atlas->Find("wide");
  bar->type = Image::Type::Filled;
  bar->fillAmount = 0.62f;
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.quadCount(), 1u);
  const auto& v = l.vertices();
  EXPECT_NEAR(v[0].position.x, 350.0f, 1e-3f);
  EXPECT_NEAR(v[2].position.x, 350.0f + 186.0f, 1e-3f);
  const engine::Sprite* s = bar->sprite;
  EXPECT_NEAR(v[2].uv.x, s->uv0.x + (s->uv1.x - s->uv0.x) * 0.62f, 1e-6f);

  bar->fillOrigin = 1;  // from the right
  rig.Draw();
  EXPECT_NEAR(v[0].position.x, 650.0f - 186.0f, 1e-3f);
  bar->fillMethod = Image::FillMethod::Vertical;
  bar->fillOrigin = 1;  // from the top
  bar->fillAmount = 0.25f;
  rig.Draw();
  EXPECT_NEAR(v[0].position.y, 510.0f - 5.0f, 1e-3f);
  EXPECT_NEAR(v[1].position.y, 510.0f, 1e-3f);
  bar->fillAmount = 0.0f;
  EXPECT_EQ(rig.Draw().quadCount(), 0u);

  // A picture with edges: sliced into the filled part, its right edge cell at the fill's end.
  bar->sprite = atlas->Find("frame");
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillOrigin = 0;
  bar->fillAmount = 0.5f;
  bar->rectTransform()->SetSizeDelta({300, 40});
  rig.Draw();
  ASSERT_EQ(l.quadCount(), 9u);
  EXPECT_NEAR(v[8 * 4 + 2].position.x, 350.0f + 150.0f, 1e-3f);
  EXPECT_NEAR(v[8 * 4 + 2].position.x - v[8 * 4].position.x, 16.0f, 1e-3f) << "the end cap keeps its size";
}

// The cool-down overlay: a radial fill of a square button from the top, clockwise.
TEST(ImageDraw, RadialFillCoversTheSweptWedge) {
  DrawRig rig;
  Image* cool = rig.Add({500, 500}, {200, 200});
  cool->type = Image::Type::Filled;
  cool->fillMethod = Image::FillMethod::Radial360;
  cool->fillOrigin = 2;  // top
  const float full = 200.0f * 200.0f;
  struct Case {
    float amount;
    bool clockwise;
    float areaShare;
    glm::vec2 inside;  // a point the wedge must cover
  };
  // From the top clockwise past 90 degrees the wedge runs down the right edge: its part below the
  // right-hand middle is a triangle of tan(angle past 90) / 8 of the square.
  const float past = (0.33f * 360.0f - 90.0f) * 3.14159265f / 180.0f;
  const Case cases[] = {
      {0.125f, true, 0.125f, {520, 590}},
      {0.25f, true, 0.25f, {590, 590}},
      {0.33f, true, 0.25f + std::tan(past) / 8.0f, {590, 480}},
      {0.5f, true, 0.5f, {590, 410}},
      {0.25f, false, 0.25f, {410, 590}},  // counter-clockwise: the top-left quarter
      {1.0f, true, 1.0f, {410, 410}},
  };
  for (const Case& c : cases) {
    cool->fillAmount = c.amount;
    cool->fillClockwise = c.clockwise;
    const UiDrawList& l = rig.Draw();
    EXPECT_NEAR(TotalArea(l) / full, c.areaShare, 1e-4f) << c.amount << (c.clockwise ? " cw" : " ccw");
    bool covered = false;
    for (size_t q = 0; q < l.quadCount() && !covered; ++q) {
      // Inside the triangle (centre, v1, v2) of a fan quad, or inside a full quad.
      const auto& v = l.vertices();
      auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
      const glm::vec2 a = v[q * 4].position, b = v[q * 4 + 1].position, d = v[q * 4 + 2].position;
      const float s1 = side(a, b, c.inside), s2 = side(b, d, c.inside), s3 = side(d, a, c.inside);
      covered = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0) || l.quadCount() == 1;
    }
    EXPECT_TRUE(covered) << c.amount;
  }
}

TEST(ImageDraw, SlicedFramesKeepTheirEdges) {
  DrawRig rig;
  auto atlas = TestAtlas();
  Image* panel = rig.Add({500, 500}, {400, 300});
  panel->sprite = atlas->Find("frame");
  panel->type = Image::Type::Sliced;
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.quadCount(), 9u);
  const auto& v = l.vertices();
  // The lower-left corner cell is the picture's 16x16 corner, unstretched.
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 16.0f, 1e-3f);
  EXPECT_NEAR(v[2].position.y - v[0].position.y, 16.0f, 1e-3f);
  EXPECT_NEAR(TotalArea(l), 400.0f * 300.0f, 1e-1f);
  panel->fillCenter = false;
  EXPECT_EQ(rig.Draw().quadCount(), 8u);
  // Smaller than its edges: the edges shrink to meet in the middle.
  panel->fillCenter = true;
  panel->rectTransform()->SetSizeDelta({20, 300});
  rig.Draw();
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 10.0f, 1e-3f);
}

TEST(ImageDraw, PreserveAspectCentresThePicture) {
  DrawRig rig;
  auto atlas = TestAtlas();
  Image* icon = rig.Add({500, 500}, {100, 100});
  icon->sprite = atlas->Find("wide");
  icon->preserveAspect = true;
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.quadCount(), 1u);
  EXPECT_NEAR(l.vertices()[0].position.y, 475.0f, 1e-3f);
  EXPECT_NEAR(l.vertices()[1].position.y, 525.0f, 1e-3f);
  EXPECT_NEAR(l.vertices()[0].position.x, 450.0f, 1e-3f);
}

TEST(ImageDraw, GroupAlphaMultipliesDownTheTree) {
  DrawRig rig;
  Image* panel = rig.Add({500, 500}, {400, 300});
  panel->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  Image* child = UiFactory::CreateImage(panel->gameObject(), "Child", {}, glm::vec4(1, 0, 0, 0.8f));
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.quadCount(), 2u);
  EXPECT_EQ(l.vertices()[0].color.w, 128);  // 0.5
  EXPECT_EQ(l.vertices()[4].color.w, 102);  // 0.5 * 0.8
  panel->gameObject()->GetComponent<engine::CanvasGroup>()->alpha = 0.0f;
  EXPECT_EQ(rig.Draw().quadCount(), 0u) << "fully faded draws nothing";
  (void)child;
}

// Plain quads sample the white block of whatever page is bound, so a panel, its label and the
// next panel stay in one draw; a mask starts a clipped run.
TEST(ImageDraw, BatchesByTextureAndClip) {
  DrawRig rig;
  rig.Add({300, 300}, {200, 100});
  UiFactory::CreateText(rig.root(), "Label", Place({0, 0}, {0.5f, 0.5f}, {300, 300}, {200, 100}), "现金+100");
  rig.Add({600, 300}, {200, 100});
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.commands().size(), 2u);
  EXPECT_EQ(l.commands()[0].texture, rig.ui->whiteTexture());
  EXPECT_EQ(l.commands()[1].texture->format(), engine::UiTexture::Format::Alpha8);
  EXPECT_EQ(l.commands()[1].quadCount, 7u) << "six glyphs and the plain panel after them";

  Image* frame = rig.Add({1000, 500}, {100, 100});
  frame->gameObject()->AddComponent<engine::RectMask>();
  UiFactory::CreateImage(frame->gameObject(), "Inner", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}));
  rig.Draw();
  ASSERT_EQ(l.commands().size(), 3u);
  EXPECT_TRUE(l.commands()[2].clip.enabled);
  EXPECT_EQ(l.commands()[2].clip.rect, (engine::UiRect{950, 450, 100, 100}));
}

// Buttons with labels side by side: every face joins the first face's run and every label the
// first label's, since nothing in between lies under them. A picture over a label keeps its place.
TEST(ImageDraw, NonOverlappingQuadsJoinEarlierRunsOfTheirTexture) {
  DrawRig rig;
  auto atlas = TestAtlas();
  for (int i = 0; i < 5; ++i) {
    Image* face = rig.Add({200.0f + 250 * i, 300}, {200, 100});
    face->sprite = atlas->Find("wide");
    UiFactory::CreateText(face->gameObject(), "Label", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 60}), "现金");
  }
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.commands().size(), 2u);
  EXPECT_EQ(l.commands()[0].quadCount, 5u);
  EXPECT_EQ(l.commands()[1].quadCount, 10u);
  EXPECT_EQ(l.quadCount(), 15u);
  // The faces' quads come first, in the order they were drawn.
  EXPECT_NEAR(l.vertices()[4].position.x, 100.0f + 250.0f, 1e-3f);

  // A badge over the first label: it must stay above that label, so it opens a run of its own.
  Image* badge = rig.Add({200, 300}, {40, 40});
  badge->sprite = atlas->Find("wide");
  rig.Draw();
  ASSERT_EQ(l.commands().size(), 3u);
  EXPECT_EQ(l.commands()[2].quadCount, 1u);
}

TEST(ImageDraw, RotatedImagesDrawTurnedQuads) {
  DrawRig rig;
  Image* marker = rig.Add({500, 500}, {40, 20});
  marker->transform()->SetLocalEulerAngles({0, 0, -90});  // heading east: turned clockwise
  const UiDrawList& l = rig.Draw();
  ASSERT_EQ(l.quadCount(), 1u);
  const glm::vec2 ll = l.vertices()[0].position;  // the picture's lower-left corner
  EXPECT_NEAR(ll.x, 490.0f, 1e-3f);
  EXPECT_NEAR(ll.y, 520.0f, 1e-3f);
}
