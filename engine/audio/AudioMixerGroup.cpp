/*
 * Holds one bus's level and works out its path and total gain by walking the parent links up to
 * the root.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
    : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

std::string AudioMixerGroup::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void AudioMixerGroup::SetVolumeDb(float dB) {
  if (std::isnan(dB)) return;
  volumeDb_ = std::clamp(dB, AudioMixer::kMinDb, AudioMixer::kMaxDb);
}

float AudioMixerGroup::EffectiveGain() const {
  float g = AudioMixer::DbToGain(volumeDb_);
  // Decibels add, so gains multiply: -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01.
  for (const AudioMixerGroup* p = parent_; p && g > 0.0f; p = p->parent_) g *= AudioMixer::DbToGain(p->volumeDb_);
  return g;
}

}  // namespace engine
