/*
 * Drives the pause, upgrade, settings, quest and legend panels through the UImanage operations and
 * checks which panel is reported open, the time scale and what reaches Prefs. The later tests use
 * PauseSoundTest, which registers generated clips before the menus are built and compares playback
 * positions before, during and after a pause. Seconds moves the test forward in both parts: with
 * the time scale at zero the game stands still, while unheld audio goes on.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/core/FacadeServices.h"
#include "game/menus/MenusFixture.h"

namespace {

using menustest::MenusTest;

// An empty reference counts as hidden. The check looks at the whole hierarchy, so an active page
// under a hidden pause panel is hidden as well.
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
    // Adds the three booleans up to a count: 1 means that the page named by OpenPanel has no other
    // page showing beside it.
    int pages = Shown(ui_->UpgradePanel) + Shown(ui_->SettingsPanel) + Shown(ui_->QuestPanel);
    EXPECT_EQ(pages, 1) << c.page;
    // The same call now acts as the way back. Time stays at 0, since the pause panel is still
    // open.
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
  // No close comes in between, so this call has to replace the upgrade page and not just add its
  // own.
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
  // A separate UserData is parsed from the stored text, so the check covers what was saved and not
  // the value still in memory.
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  EXPECT_EQ(stored.Moneys, 4321);
  // Stopped: the role's regeneration (a repeating call in game time) waits.
  hero_->hp = 10.0f;
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(hero_->hp, 10.0f);
  ui_->CLosePanle();
  // The same 3 s that changed nothing under the pause must now raise hp, which shows that the call
  // was held and not cancelled.
  Seconds(3.0f);
  EXPECT_GT(hero_->hp, 10.0f);
}

// The flag is set during the scene build and again after it, so it is true when PauseGame is
// called whatever startup did with it.
TEST_F(MenusTest, HiddenCombatLeavesThePauseButtonDead) {
  BuildMenus([](game::GameFacade& f, engine::Scene&) { f.hiddenAttack = true; });
  facade_->hiddenAttack = true;
  ui_->PauseGame();
  EXPECT_EQ(ui_->OpenPanel(), "none");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The closed legend is moved 338 units along x and not deactivated, so OpenPanel has to go from
// "legend" to "none" while the object itself stays.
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
  // The exact sum matters: a grant given twice would add 2000. The stored copy below shows that
  // the cash is saved without a pause or resume.
  ui_->AddMoney();
  EXPECT_EQ(facade_->userData.Moneys, before + 1000);
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  EXPECT_EQ(stored.Moneys, before + 1000);
}

}  // namespace

namespace {

// Makes a clip of a known length from constant samples at 8000 per second: 0.2 s gives 1600
// samples. The tests look only at positions and play states, so the waveform does not matter.
engine::AudioClipPtr Tone(const std::string& name, float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 8000.0f), 0.25f);
  engine::AudioClipPtr clip;
  std::string error;
  engine::AudioClip::FromFloat(name, 8000, 1, s, clip, error);
  return clip;
}

// The pause pages hold the city's sounds where they are and let them go on at resume; the music
// and the menus' own clicks play on; a city sound asked for during the pause waits at its start.
class PauseSoundTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    // The theme must be registered before BuildMenus, as it is expected to be playing right after
    // it. Its 30 s outlast the four rounds of about 4 s in the first test, so its position does
    // not wrap there. Names carry the "Sounds/" prefix here, while play calls leave it out.
    for (auto [name, seconds] : {std::pair{"Sounds/music/Theme", 30.0f}, {"Sounds/foot/Breath", 2.0f},
                                 {"Sounds/ui/buttle", 0.2f}})
      audio_->clips().Register(name, Tone(name, seconds));
    BuildMenus();
  }
  // The sources are statics of AudioManager, looked up anew on each call, so nothing is held from
  // before the scene was built.
  static engine::AudioSource* World() { return game::AudioManager::heroSource.get(); }
  static engine::AudioSource* Music() { return game::AudioManager::bgAudioSource.get(); }
  static engine::AudioSource* Ui() { return game::AudioManager::uiSource.get(); }
};

TEST_F(PauseSoundTest, EveryPausePageHoldsTheCitysSoundsAndResumeGoesOn) {
  struct Case {
    std::string name;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {{"pause", [this] { ui_->PauseGame(); }},
                                   {"upgrade", [this] { ui_->UpRole(); }},
                                   {"settings", [this] { ui_->GameSet(); }},
                                   {"quest", [this] { ui_->QuestSet(); }}};
  ASSERT_TRUE(World() && Music() && Ui());
  ASSERT_TRUE(Music()->isPlaying());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::FacadeServices::audioMng->PlaySelfSound(World(), "foot/Breath");
    Seconds(0.5f);
    const float at = World()->time();
    const float musicAt = Music()->time();
    // Makes sure the breath was really under way; a source still at 0 would make the "held" check
    // below meaningless.
    ASSERT_GT(at, 0.4f);
    c.open();
    EXPECT_TRUE(World()->isPaused());
    EXPECT_FALSE(Music()->isPaused());
    Seconds(3.0f);  // longer than the rest of the breath
    EXPECT_FLOAT_EQ(World()->time(), at) << "held where it stood";
    EXPECT_GT(Music()->time(), musicAt + 2.9f) << "the music plays on under the page";
    ui_->CLosePanle();
    EXPECT_FALSE(World()->isPaused());
    Seconds(0.5f);
    // With about 0.5 s played before the pause, the position should now be near 1.0 s. A restart
    // would give about 0.5, and a sound that ran on under the page would have ended at 2 s.
    EXPECT_NEAR(World()->time(), at + 0.5f, 0.05f) << "going on from there";
    EXPECT_TRUE(World()->isPlaying());
    // Ends the breath, which has about 1 s left, so that the next round starts its own from the
    // beginning.
    World()->Stop();
  }
}

TEST_F(PauseSoundTest, ClicksPlayUnderThePauseAndACitySoundAskedForThenWaits) {
  ui_->PauseGame();
  facade_->PlayUiSound("ui/buttle");
  EXPECT_TRUE(Ui()->isPlaying());
  EXPECT_FALSE(Ui()->isPaused());
  game::FacadeServices::audioMng->PlaySelfSound(World(), "foot/Breath");
  // 1 s is longer than the 0.2 s click, so the click can finish, while the breath asked for after
  // the pause began must not move.
  Seconds(1.0f);
  EXPECT_FALSE(Ui()->isPlaying()) << "the click was heard and ended";
  EXPECT_TRUE(World()->isPaused());
  EXPECT_EQ(World()->time(), 0.0f) << "waiting at its start";
  const auto dump = engine_->DumpSections()["audio"];
  EXPECT_EQ(dump["listenerPaused"], true);
  bool heldShown = false;
  // A held sound is still listed under "playing", marked as paused, so the dump tells it from one
  // that has ended.
  for (const auto& p : dump["playing"]) heldShown = heldShown || (p["clip"] == "Sounds/foot/Breath" && p["paused"] == true);
  EXPECT_TRUE(heldShown) << dump.dump();
  ui_->CLosePanle();
  Seconds(1.0f);
  // One second after resume the position is about 1 s: the breath started from 0, and the second
  // spent waiting was not skipped.
  EXPECT_NEAR(World()->time(), 1.0f, 0.05f);
}

TEST_F(PauseSoundTest, TheDeathPanelDoesNotHoldSounds) {
  game::FacadeServices::audioMng->PlaySelfSound(World(), "foot/Breath");
  // Opens the panel directly, without killing the player, so only the panel's own effect on sound
  // is tested.
  ui_->ShowDeadPanle();
  Seconds(0.5f);
  EXPECT_FALSE(World()->isPaused());
  EXPECT_GT(World()->time(), 0.4f);
}

}  // namespace
