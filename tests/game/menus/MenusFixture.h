/*
 * Builds a menu scene on top of the HUD fixture so that tests can call the menu operations
 * directly and read back panels, sliders, camera and mixer. SetUp prepares the modules and the
 * mixer but no scene. A test then calls BuildMenus, which creates the canvas and wires its objects
 * into UImanage, and may add more through a callback. Until BuildMenus has run, camera_ and ui_
 * are null, so state that startup must see, such as saved settings or audio clips, goes in between
 * the two.
 */
#pragma once
// The player's role and the facade (from the HUD's fixture) with the menus component on the
// canvas: every panel, the settings and upgrade sliders with the ranges the game's layout gives
// them, a main camera and the game's mixer with its "main", "music" and "sound" levels.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/AudioManager.h"
#include "game/ui/HudFixture.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"

namespace menustest {

class MenusTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    // The base goes first because the lines below already use engine_.
    HudTest::SetUp();
    // The chosen language is static state, so one left by an earlier test would change the texts
    // seen here.
    game::UiTexts::Reset();
    // Headless: it keeps the quality level.
    engine_->AddModule<engine::RenderModule>(*engine_);
    audio_ = engine_->AddModule<engine::AudioModule>(*engine_, std::make_unique<engine::RecordingAudioBackend>());
    engine::AudioMixer* m = audio_->AddMixer(game::AudioManager::MixerName);
    // "main" sits on the master and the other two on groups of their own, so music at -80 leaves
    // the "sound" level as it was.
    m->ExposeParameter("main", m->master());
    m->ExposeParameter("music", m->AddGroup("music"));
    m->ExposeParameter("sound", m->AddGroup("sound"));
    mixer_ = m;
  }
  void TearDown() override {
    game::UiTexts::Reset();
    HudTest::TearDown();
  }

  // Panels made here start hidden. The pages are children of PausePanel, so a page is active in
  // the hierarchy only while PausePanel is active too.
  engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name) {
    engine::SceneObject* o = engine::UiFactory::CreateStretched(parent, name)->gameObject();
    o->SetActive(false);
    return o;
  }
  // The range goes in before the value, so that a value such as -80 meets its final limits.
  engine::Slider* Slider(engine::SceneObject* parent, const std::string& name, float min, float max, float value) {
    engine::Slider* s = engine::UiFactory::CreateSlider(parent, name, {});
    s->SetRange(min, max);
    s->SetValueWithoutNotify(value);
    return s;
  }

  // `configure` runs inside the facade's scene build, after the menus exist.
  void BuildMenus(const std::function<void(game::GameFacade&, engine::Scene&)>& configure = {}) {
    // `configure` is captured by copy, because the default argument is a temporary that dies when
    // the BuildMenus call ends.
    Build([this, configure](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* camObj = s.CreateObject("Main Camera");
      camObj->tag = "MainCamera";
      camera_ = camObj->AddComponent<engine::Camera>();
      // 700 is the top of the viewDistance slider and differs from the distances the tests save,
      // so a setting that was not applied shows up.
      camera_->farClipPlane = 700.0f;
      engine::SceneObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<engine::RectTransform>();
      f.canvas = canvas;
      ui_ = canvas->AddComponent<game::UImanage>();
      game::UImanage& u = *ui_;
      u.gamePanel = engine::UiFactory::CreateStretched(canvas, "GamePanel")->gameObject();
      u.PausePanel = Panel(canvas, "PausePanel");
      u.UpgradePanel = Panel(u.PausePanel.get(), "UpgradePanel");
      u.SettingsPanel = Panel(u.PausePanel.get(), "SettingsPanel");
      u.QuestPanel = Panel(u.PausePanel.get(), "QuestPanel");
      // Unlike the panels made with Panel, the legend stays active; it is opened and closed by its
      // position.
      u.LegendPanel = engine::UiFactory::CreateStretched(canvas, "LegendPanel")->gameObject();
      u.shopPanel = Panel(canvas, "shopPanel");
      u.deadPanel = Panel(canvas, "deadPanel");
      engine::SceneObject* up = u.UpgradePanel.get();
      u.expSd = Slider(up, "expSd", 0, 1, 0);
      // Holds the addresses of the fields, so the loop assigns straight into UImanage. The loop
      // bound of 8 must match the number of entries.
      engine::Ref<engine::Slider>* levels[] = {&u.maxHpsd, &u.supersd, &u.powersd, &u.damagesd,
                                               &u.nearAttackSpeedSd, &u.farAttackSpeedSd, &u.carSpeedSd,
                                               &u.carAddSpeedSd};
      for (int i = 0; i < 8; ++i) *levels[i] = Slider(up, "Level_" + std::to_string(i), 0, 20, 0);
      u.sp = engine::UiFactory::CreateText(up, "sp", {}, "");
      u.leave = engine::UiFactory::CreateText(canvas, "leave", {}, "");
      u.experience = engine::UiFactory::CreateText(canvas, "experience", {}, "");
      u.upgradeExperience = engine::UiFactory::CreateText(up, "upgradeExperience", {}, "");
      engine::SceneObject* set = u.SettingsPanel.get();
      u.mainVolume = Slider(set, "mainVolume", -80, 0, 0);
      u.music = Slider(set, "music", -80, 0, 0);
      u.sound = Slider(set, "sound", -80, 0, 0);
      u.viewDistance = Slider(set, "viewDistance", 50, 700, 100);
      u.screenSpeed = Slider(set, "screenSpeed", 0.5f, 6, 3);
      u.dictanceCamera = Slider(set, "dictanceCamera", 2, 12, 5);
      u.qualityText = engine::UiFactory::CreateText(set, "qualityText", {}, "");
      u.languageText = engine::UiFactory::CreateText(set, "languageText", {}, "");
      if (configure) configure(f, s);
    });
  }

  // 999 lies outside the sliders' -80 to 0, so a lookup that writes nothing fails a comparison and
  // does not pass for a level.
  float Db(const char* parameter) const {
    float v = 999.0f;
    mixer_->GetFloat(parameter, v);
    return v;
  }

  engine::AudioModule* audio_ = nullptr;
  engine::AudioMixer* mixer_ = nullptr;
  engine::Camera* camera_ = nullptr;
  game::UImanage* ui_ = nullptr;
};

}  // namespace menustest
