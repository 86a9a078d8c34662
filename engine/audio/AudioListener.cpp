#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioListener::OnEnable() {
  Engine* e = Engine::Current();
  if (AudioModule* m = e ? e->GetModule<AudioModule>() : nullptr) m->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (module_) module_->RemoveListener(*this);
}

}  // namespace engine
