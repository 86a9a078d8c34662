/*
 * Carries each setting between three places: the slider on the page, the engine, and the UserData
 * fields. The Control and Set functions go from slider to engine and then to the field;
 * InitGameSet goes the other way, from the fields to the engine and the visible sliders. The
 * functions hold no state of their own, so the caller passes in the UI and the data. Only
 * SetLanguage asks for a save itself; the others just change fields in memory.
 */
#include "game/ui/SettingsMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AudioManager.h"
#include "game/core/UserData.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"

namespace game {

namespace {

void SetMixer(const char* parameter, float dB) {
  if (engine::AudioMixer* m = AudioManager::Mixer()) m->SetFloat(parameter, dB);
}

void SetFarClip(float distance) {
  if (engine::Camera* cam = engine::Camera::main()) cam->farClipPlane = distance;
}

// A slider the scene has and shows.
engine::Slider* Active(const engine::Ref<engine::Slider>& s) {
  engine::Slider* slider = s.get();
  // A slider on a closed page counts as missing too, because activeInHierarchy also looks at the
  // parents.
  return slider && slider->gameObject()->activeInHierarchy() ? slider : nullptr;
}

void ShowQuality(UImanage& ui, int level) {
  if (engine::Text* t = ui.qualityText.get()) t->text = UiTexts::Quality(level);
}

}  // namespace

float SettingsMenu::MixerLevel(const char* parameter) {
  float dB = std::numeric_limits<float>::quiet_NaN();
  if (engine::AudioMixer* m = AudioManager::Mixer()) m->GetFloat(parameter, dB);
  return dB;
}

void SettingsMenu::ControlMainVolume(float v) { SetMixer("main", v); }

void SettingsMenu::ControlBgmVolume(UImanage& ui, UserData& d) {
  engine::Slider* s = ui.music.get();
  if (!s) return;
  SetMixer("music", s->value());
  d.musicValue = s->value();
}

void SettingsMenu::ControlSoundVolume(UImanage& ui, UserData& d) {
  engine::Slider* s = ui.sound.get();
  if (!s) return;
  SetMixer("sound", s->value());
  d.soundValue = s->value();
}

void SettingsMenu::SetViewDistance(UImanage& ui, UserData& d) {
  engine::Slider* s = ui.viewDistance.get();
  if (!s) return;
  SetFarClip(s->value());
  d.viewDistance = s->value();
}

void SettingsMenu::SetScreenSpeed(UImanage& ui, UserData& d) {
  // Nothing in the engine is set here; the speed is only stored.
  if (engine::Slider* s = ui.screenSpeed.get()) d.screenSpeed = s->value();
}

void SettingsMenu::SetQuality(UImanage& ui, UserData& d, int index) {
  // With levels 0 to 2, an index of 5 becomes 2 and -1 becomes 0. The clamped number is the one
  // stored and shown, so all three agree.
  const int level = std::clamp(index, 0, engine::QualitySettings::kLevels - 1);
  engine::QualitySettings::SetQualityLevel(level, true);
  d.qualityLevel = level;
  ShowQuality(ui, level);
}

void SettingsMenu::SetCamera(UImanage& ui) {
  engine::Slider* s = ui.dictanceCamera.get();
  PlayerInfo* hero = ui.Hero();
  if (!s || !hero) return;
  // The zoom goes straight to the hero's controller and is not stored, which is why
  // UImanage::UiReset calls this again at start with whatever the slider holds.
  if (PlayerController* pc = hero->PlayerC.get()) pc->SetCameraZoom(s->value());
}

void SettingsMenu::InitGameSet(UImanage& ui, const UserData& d) {
  SetMixer("music", d.musicValue);
  SetMixer("sound", d.soundValue);
  SetFarClip(d.viewDistance);
  // The stored level is clamped in a local copy, as d is const here; the field itself keeps its
  // number.
  const int level = std::clamp(d.qualityLevel, 0, engine::QualitySettings::kLevels - 1);
  engine::QualitySettings::SetQualityLevel(level, true);
  ShowQuality(ui, level);
  // Setting without notification keeps a slider's change handler from running while the page is
  // filled. Hidden sliders are skipped, so UImanage::GameSet calls this again once the page is
  // open.
  if (engine::Slider* s = Active(ui.music)) s->SetValueWithoutNotify(d.musicValue);
  if (engine::Slider* s = Active(ui.sound)) s->SetValueWithoutNotify(d.soundValue);
  if (engine::Slider* s = Active(ui.viewDistance)) s->SetValueWithoutNotify(d.viewDistance);
  if (engine::Slider* s = Active(ui.screenSpeed)) s->SetValueWithoutNotify(d.screenSpeed);
  UiTexts::SetLanguage(d.language);
  if (engine::Text* t = ui.languageText.get()) t->text = UiTexts::LanguageName();
}

bool SettingsMenu::SetLanguage(UImanage& ui, UserData& d, const std::string& language) {
  // Checked before anything is written, so a refused name leaves the field, the saved language and
  // the labels as they were.
  if (!UiTexts::IsLanguage(language)) return false;
  d.language = language;
  d.SaveLanguage();
  UiTexts::SetLanguage(language);
  if (engine::Text* t = ui.languageText.get()) t->text = UiTexts::LanguageName();
  // Written again after the switch, so the level's name is fetched under the new language.
  ShowQuality(ui, d.qualityLevel);
  return true;
}

}  // namespace game
