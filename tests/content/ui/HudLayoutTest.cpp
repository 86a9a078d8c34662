#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/touch/TouchControls.h"
#include "content/ui/HudLayout.h"
#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScreenInsets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "game/ui/SkillButton.h"

namespace {

using content::HudLayout;

struct Box {
  std::string name;
  engine::UiRect r;
};

// The screen box of a widget with everything drawn under it, but not what a mask clips.
engine::UiRect Extent(engine::SceneObject* o) {
  engine::UiRect r = o->GetComponent<engine::RectTransform>()->GetScreenRect();
  if (o->GetComponent<engine::RectMask>()) return r;
  for (engine::Transform* c : o->transform()->children()) {
    engine::SceneObject* child = c->gameObject();
    if (!child->activeSelf() || !child->GetComponent<engine::RectTransform>()) continue;
    const engine::UiRect k = Extent(child);
    const float x0 = std::min(r.x, k.x), y0 = std::min(r.y, k.y);
    const float x1 = std::max(r.x + r.width, k.x + k.width), y1 = std::max(r.y + r.height, k.y + k.height);
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  return r;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 0.5f;
}

// A screen the HUD is laid out on: its size in landscape and the edges its camera cut-out (or
// rounded corners) take, told by the phone's host or, where the host does not tell them, by the
// player's setting.
struct PhoneScreen {
  const char* name;
  glm::ivec2 size;
  engine::ScreenInsets insets;
  bool fromHost = true;
};

void PrintTo(const PhoneScreen& s, std::ostream* os) { *os << s.name; }

class HudLayoutTest : public ::testing::TestWithParam<PhoneScreen> {
 protected:
  void SetUp() override {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    e_ = std::make_unique<engine::Engine>();
    input_ = e_->AddModule<engine::InputModule>(*e_);
    ui_ = e_->AddModule<engine::UiModule>(*e_);
    content::RegisterUiAtlas(*ui_);
    input_->SetScreenSize(GetParam().size.x, GetParam().size.y);
    if (GetParam().fromHost)
      input_->SetHostSafeInsets(GetParam().insets);
    else
      input_->SetSafeInsetsSetting(GetParam().insets);
    engine::Scene& s = e_->scene();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    auto* facade = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
    facade->canvas = canvas;
    content::TouchControls::Build(canvas, facade);
    engine::UiPlacement hint;
    engine::UiFactory::CreateText(canvas, "touchText", hint, "滑动屏幕右侧转动视角");
    ASSERT_TRUE(HudLayout::Build(canvas, facade, {1200, 1000}));
    facade_ = facade;
  }
  void TearDown() override {
    e_.reset();
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
  }
  engine::SceneObject* Find(const std::string& name) { return e_->scene().Find(name); }

  // What is on screen with one button group shown (and the upgrade button and the hint too).
  std::vector<Box> Widgets(const char* group) {
    const std::string groups[] = {HudLayout::kFoot, HudLayout::kCar, HudLayout::kPlane, HudLayout::kFly};
    engine::Transform* canvas = facade_->canvas->transform();
    engine::Transform* hud = canvas->FindDeep("GamePanel");
    for (const std::string& g : groups) hud->Find(g)->gameObject()->SetActive(g == group);
    hud->Find("roleUpButtom")->gameObject()->SetActive(true);
    ui_->UpdateLayout();
    std::vector<Box> out;
    auto add = [&](engine::SceneObject* o) {
      if (o->activeInHierarchy()) out.push_back({o->name, Extent(o)});
    };
    for (engine::Transform* c : hud->children()) {
      if (std::find(std::begin(groups), std::end(groups), c->gameObject()->name) == std::end(groups)) {
        add(c->gameObject());
      } else if (c->gameObject()->name == group) {
        for (engine::Transform* b : c->children()) add(b->gameObject());
      }
    }
    // The walking joystick and the hint ride on the game panel; they must be on screen.
    for (const char* other : {content::TouchControls::kMain, "touchText"})
      EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const Box& b) { return b.name == other; })) << other;
    return out;
  }

  std::unique_ptr<engine::Engine> e_;
  engine::InputModule* input_ = nullptr;
  engine::UiModule* ui_ = nullptr;
  game::GameFacade* facade_ = nullptr;
};

// At every phone size the canvas scales to, with each button group: every widget on the screen
// and inside its safe area (clear of the cut-out), none over another, the middle of the screen
// free for the crosshair, and every action button within a right thumb's reach of the safe area's
// lower right corner.
TEST_P(HudLayoutTest, WidgetsFitWithoutOverlapAndLeaveTheMiddleFree) {
  const float w = static_cast<float>(GetParam().size.x), h = static_cast<float>(GetParam().size.y);
  const engine::ScreenInsets in = GetParam().insets;
  ASSERT_EQ(input_->safeInsets(), in) << "the insets of the table are all within the screen";
  const engine::UiRect safe{static_cast<float>(in.left), static_cast<float>(in.bottom),
                            w - static_cast<float>(in.left + in.right), h - static_cast<float>(in.top + in.bottom)};
  for (const char* group : {HudLayout::kFoot, HudLayout::kCar, HudLayout::kPlane, HudLayout::kFly}) {
    SCOPED_TRACE(group);
    const std::vector<Box> boxes = Widgets(group);
    ASSERT_GT(boxes.size(), 12u);
    int buttons = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      SCOPED_TRACE(a.name);
      EXPECT_GE(a.r.x, -0.5f);
      EXPECT_GE(a.r.y, -0.5f);
      EXPECT_LE(a.r.x + a.r.width, w + 0.5f);
      EXPECT_LE(a.r.y + a.r.height, h + 0.5f);
      EXPECT_GE(a.r.x, safe.xMin() - 0.5f) << "under the cut-out";
      EXPECT_GE(a.r.y, safe.yMin() - 0.5f) << "under the cut-out";
      EXPECT_LE(a.r.x + a.r.width, safe.xMax() + 0.5f) << "under the cut-out";
      EXPECT_LE(a.r.y + a.r.height, safe.yMax() + 0.5f) << "under the cut-out";
      for (size_t k = i + 1; k < boxes.size(); ++k)
        EXPECT_FALSE(Overlap(a.r, boxes[k].r)) << a.name << " over " << boxes[k].name;
      if (a.name != "Crosshair") {
        EXPECT_FALSE(Overlap(a.r, {w / 3, h / 3, w / 3, h / 3})) << "in the middle of the screen";
      }
      engine::SceneObject* o = Find(a.name);
      if (o && (o->GetComponent<game::SkillButton>() || a.name == HudLayout::kWeapon)) {
        ++buttons;
        const glm::vec2 c(a.r.x + a.r.width / 2, a.r.y + a.r.height / 2);
        EXPECT_LT(glm::distance(c, glm::vec2(safe.xMax(), safe.yMin())), 0.66f * h) << "out of the right thumb's reach";
        EXPECT_GT(c.x, w / 2) << "on the right thumb's side";
      }
    }
    EXPECT_GE(buttons, 3);
  }
}

// Common landscape screens: the phones with a punch-hole camera on the left or the right edge
// (the phone turned either way), told by the host or set by the player, and a tablet with
// rounded corners.
INSTANTIATE_TEST_SUITE_P(
    PhoneScreens, HudLayoutTest,
    ::testing::Values(PhoneScreen{"1280x720", {1280, 720}, {}}, PhoneScreen{"1920x1080", {1920, 1080}, {}},
                      PhoneScreen{"1600x720_cutOutLeft", {1600, 720}, {64, 0, 0, 0}},
                      PhoneScreen{"1600x720_cutOutRightSetting", {1600, 720}, {0, 64, 0, 0}, false},
                      PhoneScreen{"2400x1080_cutOutLeft", {2400, 1080}, {110, 0, 0, 0}},
                      PhoneScreen{"2400x1080_cutOutRight", {2400, 1080}, {0, 110, 0, 0}},
                      PhoneScreen{"2400x1080_cutOutLeftSetting", {2400, 1080}, {110, 0, 0, 0}, false},
                      PhoneScreen{"3200x1440_cutOutLeft", {3200, 1440}, {150, 0, 0, 0}},
                      PhoneScreen{"3200x1440_cutOutRight", {3200, 1440}, {0, 150, 0, 0}},
                      PhoneScreen{"2048x1536_roundedCorners", {2048, 1536}, {40, 40, 40, 40}, false},
                      PhoneScreen{"2048x1536", {2048, 1536}, {}}),
    [](const ::testing::TestParamInfo<PhoneScreen>& i) { return std::string(i.param.name); });

}  // namespace

#include "content/city/CityLayout.h"
#include "content/ui/CityMapPicture.h"
#include "engine/ui/UiTexture.h"

namespace {

// The maps' picture puts the city where the maps expect it: the ground slab across the picture
// with its centre in the middle, north up, a building dark on the light street.
TEST(CityMapPicture, TheCityLiesWhereTheMapsExpectIt) {
  engine::Engine e;
  auto* ui = e.AddModule<engine::UiModule>(e);
  content::city::CityLayout l;
  content::city::CitySolid ground;
  ground.kind = content::city::SolidKind::Ground;
  ground.box.center = {100, -0.5f, 50};
  ground.box.half = {200, 0.5f, 100};
  l.solids.push_back(ground);
  l.groundSolid = 0;
  content::city::CitySolid house;
  house.kind = content::city::SolidKind::Building;
  house.box.center = {200, 10, 100};  // a quarter of the way east and north of the centre
  house.box.half = {20, 10, 10};
  l.solids.push_back(house);
  const engine::Sprite* s = content::CityMapPicture::Make(*ui, l);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size, glm::vec2(content::CityMapPicture::kSize));
  EXPECT_EQ(ui->atlases().GetSprite(content::CityMapPicture::kAtlasPath, content::CityMapPicture::kSprite), s);
  // The picture's colour at a fraction of it (x east, y north).
  auto colour = [&](glm::vec2 f) {
    const glm::vec2 uv = s->UvAt(f);
    const int x = static_cast<int>(uv.x * s->texture->width()), y = static_cast<int>(uv.y * s->texture->height());
    const uint8_t* p = s->texture->pixels().data() + (static_cast<size_t>(y) * s->texture->width() + x) * 4;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const glm::ivec3 onHouse = colour({0.75f, 0.75f}), onStreet = colour({0.25f, 0.25f}), mirrored = colour({0.75f, 0.25f});
  EXPECT_LT(onHouse.x, 80) << "the building, dark";
  EXPECT_GT(onStreet.x, 110) << "the street, lighter";
  EXPECT_GT(mirrored.x, 110) << "south of the middle there is no building";
  // No ground, no picture.
  content::city::CityLayout empty;
  EXPECT_FALSE(content::CityMapPicture::Make(*ui, empty));
}

}  // namespace
