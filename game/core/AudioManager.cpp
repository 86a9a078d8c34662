#include "game/core/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/FacadeServices.h"

namespace game {

engine::Ref<engine::AudioSource> AudioManager::bgAudioSource;
engine::Ref<engine::AudioSource> AudioManager::heroSource;
engine::Ref<engine::AudioSource> AudioManager::uiSource;

AudioManager::AudioManager() { path_.reserve(64); }

void AudioManager::ResetShared() {
  bgAudioSource.reset();
  heroSource.reset();
  uiSource.reset();
}

engine::AudioMixer* AudioManager::Mixer() {
  engine::Engine* e = engine::Engine::Current();
  engine::AudioModule* audio = e ? e->GetModule<engine::AudioModule>() : nullptr;
  return audio ? audio->GetMixer(MixerName) : nullptr;
}

engine::AudioMixerGroup* AudioManager::FirstGroup(const char* subPath) {
  engine::AudioMixer* m = Mixer();
  if (!m) return nullptr;
  std::vector<engine::AudioMixerGroup*> groups = m->FindMatchingGroups(subPath);
  return groups.empty() ? nullptr : groups.front();
}

engine::AudioSource* AudioManager::SharedSource(engine::SceneObject& host, engine::Ref<engine::AudioSource>& slot) {
  // Each shared source is its own component: one source for all four would let a button click cut
  // the music off.
  if (!slot) slot = host.AddComponent<engine::AudioSource>();
  return slot.get();
}

void AudioManager::OnInit() {
  engine::SceneObject* host = FacadeServices::audioSourceGO.get();
  if (!host) {
    engine::Log::Warning("AudioManager: there is no \"AudioSource\" object; the shared sources are not made");
    return;
  }
  engine::AudioSource* bg = SharedSource(*host, bgAudioSource);
  engine::AudioSource* normal = SharedSource(*host, normalAudioSource);
  engine::AudioSource* hero = SharedSource(*host, heroSource);
  engine::AudioSource* ui = SharedSource(*host, uiSource);

  engine::AudioMixerGroup* music = FirstGroup("music");
  engine::AudioMixerGroup* sound = FirstGroup("sound");
  if (!music || !sound)
    engine::Log::Warning(std::string("AudioManager: the mixer \"") + MixerName +
                         "\" or its \"music\"/\"sound\" group is missing; sounds go straight to the listener and "
                         "the volume settings do not reach them");
  bg->outputAudioMixerGroup = music;
  normal->outputAudioMixerGroup = sound;
  hero->outputAudioMixerGroup = sound;
  ui->outputAudioMixerGroup = sound;
  // The pause page holds the city's sounds; its own clicks, and the music its slider sets, go on.
  ui->ignoreListenerPause = true;
  bg->ignoreListenerPause = true;

  if (!bg->isPlaying()) PlaySound(bg, LoadSound(Music_Sound), 1.0f, true);
}

engine::AudioSource* AudioManager::SetRoleSound(engine::SceneObject* go) {
  if (!go) return nullptr;
  if (engine::AudioSource* existing = go->GetComponent<engine::AudioSource>()) return existing;
  auto* s = go->AddComponent<engine::AudioSource>();
  s->outputAudioMixerGroup = FirstGroup("sound");
  s->playOnAwake = false;
  s->spatialBlend = 1.0f;
  s->dopplerLevel = 1.0f;
  s->rolloffMode = engine::AudioRolloffMode::Linear;
  // The engine treats a spread past 180° as 180°: heard from all around, never mirrored.
  s->spread = 360.0f;
  s->minDistance = 1.0f;
  s->maxDistance = 50.0f;
  s->loop = false;
  return s;
}

engine::AudioClipPtr AudioManager::LoadSound(const std::string& soundsName) {
  path_.assign(Sound_Prefix);
  path_ += soundsName;
  engine::AudioClipPtr clip = engine::AudioClip::Load(path_);
  if (!clip) {
    // The request is dropped either way; a name that no sound answers is said once, so a misspelt
    // table entry is found (without an audio module there is no sound at all, and nothing to say).
    engine::Engine* e = engine::Engine::Current();
    if (e && e->GetModule<engine::AudioModule>() && reportedMissing_.insert(soundsName).second)
      engine::Log::Warning("AudioManager: no sound \"" + Sound_Prefix + soundsName + "\"; it plays nothing");
  }
  return clip;
}

void AudioManager::PlaySound(engine::AudioSource* source, const engine::AudioClipPtr& clip, float volume, bool loop) {
  if (!soundOff || !clip || !source) return;
  engine::SceneObject* o = source->gameObject();
  if (!o || !o->activeInHierarchy()) return;
  source->clip = clip;
  source->volume = volume;
  source->loop = loop;
  source->Play();
}

void AudioManager::PlaySelfSound(engine::AudioSource* source, const std::string& soundName) {
  // Silenced or sourceless requests skip the load as well.
  if (soundName.empty() || !soundOff || !source) return;
  PlaySound(source, LoadSound(soundName), normalSoundVolume, false);
}

void AudioManager::PlaySelfSound(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
  if (!clip || !source) return;
  PlaySound(source, clip, normalSoundVolume, source->loop);
}

void AudioManager::PlayUiSound(const std::string& soundName) {
  if (soundName.empty() || soundName == "0" || !soundOff) return;
  engine::AudioSource* ui = uiSource.get();
  if (!ui) return;
  PlaySound(ui, LoadSound(soundName), normalSoundVolume, false);
}

}  // namespace game
