#pragma once
#include <string>

namespace engine {

class AudioMixer;

// One bus of a mixer: a level in dB that scales everything routed to it and to its sub-groups.
class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent);
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  AudioMixer* audioMixer() const { return mixer_; }
  // "Master/sound".
  std::string path() const;

  float volumeDb() const { return volumeDb_; }
  // Clamped to the mixer's range; NaN is ignored.
  void SetVolumeDb(float dB);
  // This group's gain times every parent's; 0 once any of them is at the bottom of the range.
  float EffectiveGain() const;

 private:
  AudioMixer* mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

}  // namespace engine
