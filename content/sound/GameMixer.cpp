/*
 * Looks the mixer up by name before building it, so repeated calls add no second set of groups,
 * and exposes each level once its group exists.
 */
#include "content/sound/GameMixer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"

namespace content {

engine::AudioMixer* GameMixer::Build(engine::AudioModule& audio) {
  if (engine::AudioMixer* existing = audio.GetMixer(kName)) return existing;
  engine::AudioMixer* m = audio.AddMixer(kName);
  engine::AudioMixerGroup* music = m->AddGroup("music");
  engine::AudioMixerGroup* sound = m->AddGroup("sound");
  m->ExposeParameter("main", m->master());
  m->ExposeParameter("music", music);
  m->ExposeParameter("sound", sound);
  return m;
}

}  // namespace content
