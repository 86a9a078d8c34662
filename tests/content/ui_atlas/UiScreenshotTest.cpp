#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"

using engine::Image;
using engine::UiFactory;
using engine::UiPlacement;

namespace {

constexpr const char* kAtlas = content::kUiAtlasPath;

Image* Picture(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, const char* sprite,
               glm::vec4 color = glm::vec4(1.0f)) {
  Image* img = UiFactory::CreateImage(parent, name, at, color);
  EXPECT_TRUE(img->SetSprite(kAtlas, sprite)) << sprite;
  return img;
}

// A bar as the HUD shows it: a sliced track and a filled, tinted strip over it.
Image* Bar(engine::SceneObject* parent, const std::string& name, glm::vec2 at, float fill, glm::vec4 color) {
  Image* track = Picture(parent, name, {{0, 1}, {0, 1}, at, {420, 30}}, "bar track");
  track->type = Image::Type::Sliced;
  Image* strip = Picture(track->gameObject(), name + " fill", {}, "bar", color);
  strip->rectTransform()->Stretch();
  strip->rectTransform()->SetSizeDelta({-6, -6});
  strip->type = Image::Type::Filled;
  strip->fillAmount = fill;
  return strip;
}

// A round action button with its icon, in canvas units from the lower-right corner.
Image* ActionButton(engine::SceneObject* parent, const std::string& name, glm::vec2 at, const char* icon, float size = 170) {
  Image* face = Picture(parent, name, {{1, 0}, {0.5f, 0.5f}, at, {size, size}}, "round button", {0.15f, 0.18f, 0.25f, 0.75f});
  face->gameObject()->AddComponent<engine::Button>()->targetGraphic = face;
  Image* ico = Picture(face->gameObject(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f}}, icon);
  ico->raycastTarget = false;
  ico->preserveAspect = true;
  return face;
}

void BuildHud(engine::Canvas* canvas) {
  engine::SceneObject* root = canvas->gameObject();
  Bar(root, "HP", {40, -40}, 0.62f, {0.9f, 0.2f, 0.2f, 1.0f});
  Bar(root, "power", {40, -80}, 0.85f, {0.95f, 0.8f, 0.2f, 1.0f});
  Bar(root, "Experience", {40, -120}, 0.35f, {0.3f, 0.7f, 1.0f, 1.0f});
  engine::Text* money = UiFactory::CreateText(root, "money", {{0, 1}, {0, 1}, {110, -160}, {400, 60}}, "1000", 44);
  money->effect = engine::Text::Effect::Outline;
  Picture(root, "coin", {{0, 1}, {0, 1}, {44, -160}, {56, 56}}, "coin");

  engine::Text* title = UiFactory::CreateText(root, "Notice", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {1200, 120}},
                                              "格洛克手枪 现金+100", 72);
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->effect = engine::Text::Effect::Outline;
  title->effectDistance = {3, -3};

  Picture(root, "Crosshair", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}}, "crosshair");

  ActionButton(root, "Attack", {-190, 190}, "attack", 220);
  ActionButton(root, "Jump", {-420, 130}, "jump");
  ActionButton(root, "Sprint", {-170, 430}, "sprint");
  ActionButton(root, "UpCar", {-400, 360}, "get in");
  Image* weapon = ActionButton(root, "Weapon", {-660, 150}, "glock");
  engine::Text* ammo = UiFactory::CreateText(weapon->gameObject(), "Ammo", {{0.5f, 0}, {0.5f, 1}, {0, -4}, {200, 40}}, "17/170", 30);
  ammo->alignment = engine::TextAnchor::UpperCenter;
  ammo->effect = engine::Text::Effect::Outline;
  // The kick button is cooling down: a radial overlay a third of the way round.
  Image* kick = ActionButton(root, "Ability", {-640, 380}, "kick");
  Image* cool = Picture(kick->gameObject(), "Cool", {}, "round button", {0, 0, 0, 0.55f});
  cool->rectTransform()->Stretch();
  cool->type = Image::Type::Filled;
  cool->fillMethod = Image::FillMethod::Radial360;
  cool->fillOrigin = 2;
  cool->fillAmount = 0.67f;

  Image* ring = Picture(root, "Joystick", {{0, 0}, {0.5f, 0.5f}, {260, 260}, {340, 340}}, "joystick ring");
  Picture(ring->gameObject(), "Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {50, 40}, {150, 150}}, "joystick knob");

  // A settings panel with a slider, and a strip of weapon icons.
  Image* panel = Picture(root, "SettingsPanel", {{1, 1}, {1, 1}, {-40, -40}, {560, 230}}, "panel");
  panel->type = Image::Type::Sliced;
  engine::Text* label = UiFactory::CreateText(panel->gameObject(), "Label", {{0, 1}, {0, 1}, {30, -20}, {500, 50}}, "音乐音量 80%", 36);
  label->color = {0.95f, 0.95f, 1.0f, 1.0f};
  engine::Slider* s = UiFactory::CreateSlider(panel->gameObject(), "music", {{0.5f, 1}, {0.5f, 1}, {0, -100}, {480, 34}});
  s->SetValue(0.8f);
  const char* strip[] = {"ak47", "shotgun", "bazooka", "minigun", "fire axe", "fist"};
  for (int i = 0; i < 6; ++i)
    Picture(panel->gameObject(), strip[i], {{0, 0}, {0, 0}, {26.0f + 86 * i, 16}, {80, 80}}, strip[i])->rectTransform()->SetPivot({0, 0});
}

}  // namespace

// Draws the HUD canvas through the renderer's 2D pass into a real window (Xvfb in CI) and checks
// the picture: the bars' colours, the icons, and the text's strokes. On a desktop GL context and on
// a GL ES 3.0 one, as a phone gives.
class UiScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(UiScreenshot, HudCanvasDrawsInTheWindow) {
  std::string why;
  if (!engine::Window::DisplayAvailable(why)) GTEST_SKIP() << why;
  engine::Engine e(engine::EngineConfig{false, 1.0f / 30.0f, 1, ""});
  auto* input = e.AddModule<engine::InputModule>(e);
  auto* render = e.AddModule<engine::RenderModule>(e);
  auto* ui = e.AddModule<engine::UiModule>(e);
  content::RegisterUiAtlas(*ui);
  engine::Window window;
  engine::Window::Options opt;
  opt.resizable = false;
  opt.preferGles = GetParam();
  std::string err;
  ASSERT_TRUE(window.Open(opt, err)) << err;
  ASSERT_EQ(window.isGles(), GetParam()) << "the display offers no context of this kind";
  window.ConnectInput(*input);
  ASSERT_TRUE(render->AttachWindow(window, err)) << err;

  engine::SceneObject* cam = e.scene().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<engine::Camera>();
  BuildHud(UiFactory::CreateCanvas(e.scene(), "Canvas"));
  // A mission label in the world, drawn in the renderer's world pass with the UI's glyphs.
  engine::SceneObject* marker = e.scene().CreateObject("TaskLabel");
  marker->transform()->SetPosition({-1.2f, -0.6f, 6.0f});
  engine::TextMesh* label = marker->AddComponent<engine::TextMesh>();
  label->text = "请向下一个点移动";
  label->color = {1.0f, 0.9f, 0.1f, 1.0f};
  label->characterSize = 0.4f;
  e.RunFrames(2);
  const char* dir = std::getenv("CITYBREAK_UI_PNG_DIR");
  const std::string path = (std::filesystem::path(dir ? dir : ".") / (GetParam() ? "ui_canvas_gles.png" : "ui_canvas.png")).string();
  ASSERT_TRUE(render->RequestScreenshot(path, err)) << err;
  e.RunFrames(1);
  EXPECT_TRUE(render->screenshotError().empty()) << render->screenshotError();
  EXPECT_TRUE(std::filesystem::exists(path));

  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(render->ReadLastFrame(w, h, px));
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // Rows of ReadLastFrame: check which way up they come by the bar, which is near the top.
  auto at = [&](int x, int yUp) {
    const uint8_t* p = px.data() + (static_cast<size_t>(yUp) * w + x) * 4;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const float s = 2.0f / 3.0f;
  // The health bar, 62 % full: red at 30 % of its length, dark track at 90 %.
  const int barY = static_cast<int>(720 - (40 + 15) * s);
  const glm::ivec3 fill = at(static_cast<int>((40 + 420 * 0.3f) * s), barY);
  const glm::ivec3 track = at(static_cast<int>((40 + 420 * 0.9f) * s), barY);
  EXPECT_GT(fill.x, 150) << "red fill";
  EXPECT_LT(fill.y, 100);
  EXPECT_LT(track.x, 80) << "dark track beyond the fill";
  // The notice text: inside its line both white strokes and the black outline appear.
  int white = 0, black = 0;
  const int ty = static_cast<int>(360 + 220 * s);
  for (int y = ty - 20; y <= ty + 20; ++y)
    for (int x = 640 - 350; x < 640 + 350; ++x) {
      const glm::ivec3 c = at(x, y);
      white += c.x > 230 && c.y > 230 && c.z > 230;
      black += c.x < 30 && c.y < 30 && c.z < 30;
    }
  EXPECT_GT(white, 2000) << "text strokes";
  EXPECT_GT(black, 1500) << "outline";
  // The jump icon: white in the middle of its button.
  const glm::ivec3 jump = at(static_cast<int>(1280 - 420 * s), static_cast<int>(130 * s + 10));
  EXPECT_GT(jump.x + jump.y + jump.z, 600) << "the jump arrow";
  // The world label: yellow strokes around its screen point.
  const glm::vec3 lp = cam->GetComponent<engine::Camera>()->WorldToScreenPoint(marker->transform()->position());
  int yellow = 0;
  for (int y = static_cast<int>(lp.y) - 15; y <= static_cast<int>(lp.y) + 15; ++y)
    for (int x = static_cast<int>(lp.x) - 200; x <= static_cast<int>(lp.x) + 200; ++x) {
      const glm::ivec3 c = at(x, y);
      yellow += c.x > 200 && c.y > 180 && c.z < 90;
    }
  EXPECT_GT(yellow, 300) << "the world label";
  ui->ReleaseGl();
  render->DetachWindow();
  window.Close();
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });
