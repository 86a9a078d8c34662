/*
 * Follows settings from the sliders to the mixer, camera and player data, then through the saved
 * text into a fresh UserData, as a new start would read them. Some tests begin at the slider and
 * others at Prefs, so both directions are covered. Language takes a separate path, with its own
 * key beside the progress text. The order counts in the start test: Prefs must be filled before
 * BuildMenus, because that is when the saved values are applied.
 */
#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/ui/SettingsMenu.h"
#include "game/menus/MenusFixture.h"

namespace {

using menustest::MenusTest;
using game::UserData;

// Every slider: where a move takes effect at once, and what the save keeps of it.
TEST_F(MenusTest, EverySliderTakesEffectAndIsKeptAsItShould) {
  BuildMenus();
  struct Case {
    const char* slider;
    // A pointer to member, so the table can name a field of UImanage and the loop can look it up
    // on ui_.
    engine::Ref<engine::Slider> game::UImanage::*field;
    float moved;
    std::function<float()> effect;  // what the game now uses
    float UserData::*saved;                   // null: not kept
  };
  // The moved values lie within the fixture's slider ranges and differ from the starting ones
  // (viewDistance goes from 100 to 420), so a move without effect fails. Music goes to the very
  // end of its range, -80.
  const Case cases[] = {
      {"mainVolume", &game::UImanage::mainVolume, -20.0f, [this] { return Db("main"); }, nullptr},
      {"music", &game::UImanage::music, -80.0f, [this] { return Db("music"); }, &UserData::musicValue},
      {"sound", &game::UImanage::sound, -35.5f, [this] { return Db("sound"); }, &UserData::soundValue},
      {"viewDistance", &game::UImanage::viewDistance, 420.0f,
       [this] { return camera_->farClipPlane; }, &UserData::viewDistance},
      {"screenSpeed", &game::UImanage::screenSpeed, 5.5f,
       [this] { return facade_->userData.screenSpeed; }, &UserData::screenSpeed},
      {"dictanceCamera", &game::UImanage::dictanceCamera, 9.0f,
       [this] { return hero_->PlayerC->zoom; }, nullptr},
  };
  ui_->GameSet();
  for (const Case& c : cases) {
    engine::Slider* s = (ui_->*c.field).get();
    ASSERT_TRUE(s) << c.slider;
    // The layout binds each slider's change to its operation, as this does.
    s->SetValueWithoutNotify(c.moved);
    // Only the main volume is handed its value. The other operations take no argument and have to
    // read their slider, so the slider must be set before the call.
    if (c.field == &game::UImanage::mainVolume) ui_->ControlMainVolume(s->value());
    if (c.field == &game::UImanage::music) ui_->ControlBgmVolume();
    if (c.field == &game::UImanage::sound) ui_->ControlSoundVolume();
    if (c.field == &game::UImanage::viewDistance) ui_->SetViewDistance();
    if (c.field == &game::UImanage::screenSpeed) ui_->SetScreenSpeed();
    if (c.field == &game::UImanage::dictanceCamera) ui_->SetCamera();
    EXPECT_FLOAT_EQ(c.effect(), c.moved) << c.slider;
    if (c.saved) {
      EXPECT_FLOAT_EQ(facade_->userData.*c.saved, c.moved) << c.slider;
    }
  }
  // Resume saves; a new start applies what was kept (and the main volume and the camera
  // distance start over).
  ui_->CLosePanle();
  // A fresh object loads from Prefs, so the comparisons below cannot pass on values still held by
  // the facade.
  UserData next;
  next.SetUserData();
  for (const Case& c : cases)
    if (c.saved) {
      EXPECT_FLOAT_EQ(next.*c.saved, c.moved) << c.slider << " was not kept";
    }
  // Levels and view distance are moved off the kept values first; otherwise the checks after
  // InitGameSet would pass on what the sliders had left behind.
  mixer_->SetFloat("music", 0.0f);
  mixer_->SetFloat("sound", 0.0f);
  camera_->farClipPlane = 700.0f;
  game::SettingsMenu::InitGameSet(*ui_, next);
  EXPECT_FLOAT_EQ(Db("music"), -80.0f);
  EXPECT_FLOAT_EQ(Db("sound"), -35.5f);
  EXPECT_FLOAT_EQ(camera_->farClipPlane, 420.0f);
  // The progress text keeps its 26 fields.
  const std::string text = engine::Prefs::GetString(UserData::kKey);
  // Fields are joined by '~', so 26 fields have 25 separators. A setting added to or dropped from
  // the text would change the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '~'), UserData::kFieldCount - 1);
}

TEST_F(MenusTest, StartAppliesTheSavedSettings) {
  UserData saved;
  // NewGame fills the remaining fields, so the stored text is a complete one in which just the
  // four settings below are chosen by the test.
  saved.NewGame();
  saved.musicValue = -42.0f;
  saved.soundValue = -12.0f;
  saved.viewDistance = 250.0f;
  saved.qualityLevel = 2;
  engine::Prefs::SetString(UserData::kKey, saved.GetData());
  BuildMenus();
  EXPECT_FLOAT_EQ(Db("music"), -42.0f);
  EXPECT_FLOAT_EQ(Db("sound"), -12.0f);
  EXPECT_FLOAT_EQ(camera_->farClipPlane, 250.0f);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  // The sliders show the kept values once their page is open.
  ui_->GameSet();
  EXPECT_FLOAT_EQ(ui_->music->value(), -42.0f);
  EXPECT_FLOAT_EQ(ui_->viewDistance->value(), 250.0f);
}

TEST_F(MenusTest, QualityLevelsAreClampedAndKept) {
  BuildMenus();
  struct Case {
    int index, level;
  };
  // Neighbouring cases expect different levels (0, 2, 1, 2, 0), so a call that does nothing is
  // caught. Index 7 ends at 2 and -3 at 0, and the saved field must hold the clamped level, not
  // the index asked for.
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{1, 1}, Case{7, 2}, Case{-3, 0}}) {
    ui_->SetQuality(c.index);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.index;
    EXPECT_EQ(facade_->userData.qualityLevel, c.level) << c.index;
  }
}

TEST_F(MenusTest, LanguageIsKeptUnderItsOwnKey) {
  BuildMenus();
  const std::string progressBefore = engine::Prefs::GetString(UserData::kKey);
  ui_->SetLanguage("English");
  EXPECT_EQ(game::UiTexts::Language(), "English");
  // The Chinese text is itself the lookup key: English gives a translation, and Chinese gives the
  // key back, as checked further down.
  EXPECT_EQ(game::UiTexts::Get("钱不够"), "Not enough money");
  // Labels already on the page must change with the language, without the page being opened again.
  EXPECT_EQ(ui_->qualityText->text, "Medium");
  EXPECT_EQ(ui_->languageText->text, "English");
  EXPECT_EQ(engine::Prefs::GetString(UserData::kLanguageKey), "English");
  EXPECT_EQ(engine::Prefs::GetString(UserData::kKey), progressBefore);
  // An unknown name is refused: the current language stays, and the reload below shows that the
  // stored one was not overwritten either.
  ui_->SetLanguage("Klingon");
  EXPECT_EQ(game::UiTexts::Language(), "English");
  UserData next;
  next.SetUserData();
  EXPECT_EQ(next.language, "English");
  ui_->SetLanguage("中文");
  EXPECT_EQ(game::UiTexts::Get("钱不够"), "钱不够");
  // A stored name that is no language is reported and leaves Chinese.
  engine::Prefs::SetString(UserData::kLanguageKey, "Latin");
  // Capture has to start before SetUserData, since the warning is logged during that load.
  engine::Log::StartCapture();
  UserData damaged;
  damaged.SetUserData();
  EXPECT_EQ(damaged.language, "中文");
  EXPECT_TRUE(engine::Log::CapturedContains("Latin", engine::LogLevel::Warning));
  engine::Log::StopCapture();
}

}  // namespace
