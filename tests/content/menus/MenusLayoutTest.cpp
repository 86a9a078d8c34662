#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menus/MenusLayout.h"
#include "content/touch/TouchControls.h"
#include "content/ui/HudLayout.h"
#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiModule.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"

namespace {

// The menus on the real HUD at the phone sizes the HUD is laid out for: every button and slider
// of each panel lies on screen and is what a press at its centre hits, so a scripted click (or a
// finger) reaches it.
class MenusLayoutTest : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    game::UiTexts::Reset();
    e_ = std::make_unique<engine::Engine>();
    input_ = e_->AddModule<engine::InputModule>(*e_);
    ui_ = e_->AddModule<engine::UiModule>(*e_);
    content::RegisterUiAtlas(*ui_);
    input_->SetScreenSize(GetParam().x, GetParam().y);
    engine::Scene& s = e_->scene();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    auto* facade = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
    facade->canvas = canvas;
    content::TouchControls::Build(canvas, facade);
    ASSERT_TRUE(content::HudLayout::Build(canvas, facade, {1200, 1000}));
    menus_ = canvas->GetComponent<game::UImanage>();
    ASSERT_TRUE(content::MenusLayout::Build(*menus_));
  }
  void TearDown() override {
    e_.reset();
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    game::UiTexts::Reset();
  }

  // An object below the canvas by name, shown or not.
  engine::SceneObject* Below(engine::SceneObject* o, const std::string& name) {
    if (o->name == name) return o;
    for (engine::Transform* c : o->transform()->children())
      if (engine::SceneObject* f = Below(c->gameObject(), name)) return f;
    return nullptr;
  }
  engine::SceneObject* Named(const std::string& name) { return Below(menus_->gameObject(), name); }

  // Every shown button and slider under `root`.
  std::vector<engine::Selectable*> Controls(engine::SceneObject* root) {
    std::vector<engine::Selectable*> out;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>())
      if (b->gameObject()->activeInHierarchy()) out.push_back(b);
    for (engine::Slider* sl : root->GetComponentsInChildren<engine::Slider>())
      if (sl->gameObject()->activeInHierarchy() && sl->interactable) out.push_back(sl);
    return out;
  }
  // Each control is on screen and takes a press at its centre.
  void ExpectReachable(engine::SceneObject* root, size_t atLeast) {
    ui_->UpdateLayout();
    const std::vector<engine::Selectable*> controls = Controls(root);
    EXPECT_GE(controls.size(), atLeast) << root->name;
    const glm::vec2 screen(GetParam());
    for (engine::Selectable* c : controls) {
      const engine::UiRect r = c->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
      const std::string name = c->gameObject()->name;
      EXPECT_GE(r.x, 0.0f) << name;
      EXPECT_GE(r.y, 0.0f) << name;
      EXPECT_LE(r.x + r.width, screen.x + 0.5f) << name;
      EXPECT_LE(r.y + r.height, screen.y + 0.5f) << name;
      const engine::UiRaycastResult hit = ui_->RaycastTop({r.x + r.width / 2, r.y + r.height / 2});
      ASSERT_TRUE(hit.valid()) << name;
      bool mine = false;
      for (engine::Transform* t = hit.gameObject->transform(); t && !mine; t = t->parent())
        mine = t->gameObject() == c->gameObject();
      EXPECT_TRUE(mine) << name << " is covered by " << hit.gameObject->name;
    }
  }

  std::unique_ptr<engine::Engine> e_;
  engine::InputModule* input_ = nullptr;
  engine::UiModule* ui_ = nullptr;
  game::UImanage* menus_ = nullptr;
};

TEST_P(MenusLayoutTest, EveryPanelsControlsAreReachable) {
  game::UImanage& m = *menus_;
  EXPECT_TRUE(Named(content::MenusLayout::kPauseButton));
  // The pause panel with each page, the page's controls and the column beside it.
  m.PauseGame();
  ExpectReachable(m.PausePanel.get(), 7);
  m.UpRole();
  ExpectReachable(m.UpgradePanel.get(), 8);
  ExpectReachable(m.PausePanel.get(), 15);
  m.GameSet();
  ExpectReachable(m.SettingsPanel.get(), 6 + 3 + 2);
  m.CLosePanle();
  m.LegendPanelShow();
  ExpectReachable(m.LegendPanel.get(), 1);
  m.LegendPanelClose();
  // The shop's zone buttons on the HUD, and the shop's own.
  engine::SceneObject* zone = Named(content::MenusLayout::kShopButtons);
  ASSERT_TRUE(zone);
  zone->SetActive(true);
  ExpectReachable(zone, 2);
  m.gamePanel->SetActive(false);
  m.shopPanel->SetActive(true);
  ExpectReachable(m.shopPanel.get(), 6);
}

// A page over the game takes the thumbs' controls with the HUD: no joystick is drawn over the
// pause page or the shop's info panel, and both come back with the game.
TEST_P(MenusLayoutTest, PagesHideTheJoysticksWithTheHud) {
  engine::SceneObject* stick = Named(content::TouchControls::kMain);
  ASSERT_TRUE(stick);
  e_->RunFrames(1);
  ASSERT_TRUE(stick->activeInHierarchy());
  menus_->PauseGame();
  EXPECT_FALSE(stick->activeInHierarchy()) << "paused";
  menus_->CLosePanle();
  EXPECT_TRUE(stick->activeInHierarchy()) << "resumed";
  menus_->gamePanel->SetActive(false);  // what opening the shop does
  EXPECT_FALSE(stick->activeInHierarchy()) << "in the shop";
  menus_->gamePanel->SetActive(true);
  EXPECT_TRUE(stick->activeInHierarchy()) << "out of the shop";
}

// The language button retitles what the panels show, and Chinese comes back.
TEST_P(MenusLayoutTest, LanguageRetitlesThePanels) {
  engine::SceneObject* resume = Named("ResumeButton");
  ASSERT_TRUE(resume);
  auto* label = resume->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
  e_->RunFrames(1);  // the menus' start-up
  menus_->PauseGame();
  e_->RunFrames(1);
  EXPECT_EQ(label->text, "继续游戏");
  game::UiTexts::SetLanguage("English");
  e_->RunFrames(1);

  EXPECT_EQ(label->text, "Resume");
  game::UiTexts::SetLanguage("中文");
  e_->RunFrames(1);
  EXPECT_EQ(label->text, "继续游戏");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenusLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(2400, 1080)));

}  // namespace
