/*
 * Forwards the listener's pause and its enabling to the current engine's AudioModule. Enabling
 * registers the listener there, and disabling goes through module_, the module that took it,
 * whichever engine is current by then.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
AudioModule* CurrentModule() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<AudioModule>() : nullptr;
}
}  // namespace

void AudioListener::SetPause(bool paused) {
  if (AudioModule* m = CurrentModule()) m->SetListenerPause(paused);
}

bool AudioListener::pause() {
  AudioModule* m = CurrentModule();
  return m && m->listenerPause();
}

void AudioListener::OnEnable() {
  Engine* e = Engine::Current();
  if (AudioModule* m = e ? e->GetModule<AudioModule>() : nullptr) m->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (module_) module_->RemoveListener(*this);
}

}  // namespace engine
