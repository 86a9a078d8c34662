/*
 * Turns a source's calls into requests to the module it registered with on enabling. The module
 * starts, stops and holds the voice; without a module or a voice the queries report false or 0.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

uint64_t AudioSource::NextId() {
  static uint64_t next = 0;
  return ++next;
}

void AudioSource::Play() {
  if (!module_ || !isActiveAndEnabled()) return;
  module_->StartSource(*this);
}

void AudioSource::Stop() {
  if (module_) module_->StopSource(*this);
}

void AudioSource::Pause() {
  if (!module_ || !voice_) return;
  paused_ = true;
  module_->SyncPause(*this);
}

void AudioSource::UnPause() {
  if (!module_ || !voice_) return;
  // Clears only the source's own pause; under the listener's, SyncPause keeps the voice held.
  paused_ = false;
  module_->SyncPause(*this);
}

bool AudioSource::isPlaying() const {
  return module_ && voice_ && !paused_ && module_->backend().IsPlaying(voice_);
}

bool AudioSource::isPaused() const { return module_ && voice_ && voicePaused_; }

float AudioSource::time() const { return module_ && voice_ ? module_->backend().Time(voice_) : 0.0f; }

void AudioSource::OnEnable() {
  Engine* e = Engine::Current();
  AudioModule* m = e ? e->GetModule<AudioModule>() : nullptr;
  if (!m) return;
  m->AddSource(*this);
  // Comes after AddSource, because Play needs module_.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (module_) module_->RemoveSource(*this);
}

}  // namespace engine
