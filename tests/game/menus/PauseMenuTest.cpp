#include <functional>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/menus/MenusFixture.h"

namespace {

using menustest::MenusTest;

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

// Each page button opens its page over the pause panel and stops the game; the same button again
// goes back to the plain pause panel; resume brings the HUD back and the game runs.
TEST_F(MenusTest, PageButtonsToggleTheirPage) {
  BuildMenus();
  struct Case {
    std::function<void()> open;
    std::string page;
  };
  const std::vector<Case> cases = {{[this] { ui_->UpRole(); }, "upgrade"},
                                   {[this] { ui_->GameSet(); }, "settings"},
                                   {[this] { ui_->QuestSet(); }, "quest"}};
  for (const Case& c : cases) {
    c.open();
    EXPECT_EQ(ui_->OpenPanel(), c.page);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Shown(ui_->gamePanel));
    int pages = Shown(ui_->UpgradePanel) + Shown(ui_->SettingsPanel) + Shown(ui_->QuestPanel);
    EXPECT_EQ(pages, 1) << c.page;
    c.open();
    EXPECT_EQ(ui_->OpenPanel(), "pause") << c.page;
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ui_->CLosePanle();
    EXPECT_EQ(ui_->OpenPanel(), "none");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shown(ui_->gamePanel));
  }
  // One page straight after another: only the last shows.
  ui_->UpRole();
  ui_->GameSet();
  EXPECT_EQ(ui_->OpenPanel(), "settings");
  EXPECT_FALSE(Shown(ui_->UpgradePanel));
}

TEST_F(MenusTest, PauseStopsTheGameAndSaves) {
  BuildMenus();
  facade_->userData.Moneys = 4321;
  ui_->PauseGame();
  EXPECT_EQ(ui_->OpenPanel(), "pause");
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  EXPECT_EQ(stored.Moneys, 4321);
  // Stopped: the role's regeneration (a repeating call in game time) waits.
  hero_->hp = 10.0f;
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(hero_->hp, 10.0f);
  ui_->CLosePanle();
  Seconds(3.0f);
  EXPECT_GT(hero_->hp, 10.0f);
}

TEST_F(MenusTest, HiddenCombatLeavesThePauseButtonDead) {
  BuildMenus([](game::GameFacade& f, engine::Scene&) { f.hiddenAttack = true; });
  facade_->hiddenAttack = true;
  ui_->PauseGame();
  EXPECT_EQ(ui_->OpenPanel(), "none");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MenusTest, LegendSlidesInAndOut) {
  BuildMenus();
  auto* rt = ui_->LegendPanel->GetComponent<engine::RectTransform>();
  ASSERT_EQ(ui_->legend.get(), rt);
  ui_->LegendPanelShow();
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(ui_->OpenPanel(), "legend");
  ui_->LegendPanelClose();
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(338.0f, 0.0f));
  EXPECT_EQ(ui_->OpenPanel(), "none");
}

TEST_F(MenusTest, TheRewardedVideoGrantsCashOnce) {
  BuildMenus();
  // Without a host the bridge grants the video at once.
  const int before = facade_->userData.Moneys;
  ui_->AddMoney();
  EXPECT_EQ(facade_->userData.Moneys, before + 1000);
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  EXPECT_EQ(stored.Moneys, before + 1000);
}

}  // namespace
