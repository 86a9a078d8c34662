#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// A tree of groups under "Master" with named level parameters in dB (what a settings slider
// writes). Groups live as long as the mixer, so sources may point at them.
class AudioMixer {
 public:
  static constexpr float kMinDb = -80.0f;  // the bottom of the range is silence
  static constexpr float kMaxDb = 20.0f;

  // gain = 10^(dB/20); at or below kMinDb exactly 0.
  static float DbToGain(float dB);

  explicit AudioMixer(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup* master() const { return groups_.front().get(); }
  // Under the master when no parent is given; asserts on a parent from another mixer.
  AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  // Groups whose path below the master ("music", "sound/voices") or whose full path starts with
  // subPath, in the order they were added; the master itself matches "Master".
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

  // A named handle on a group's level; false when the name is taken or the group is foreign.
  bool ExposeParameter(const std::string& name, AudioMixerGroup* group);
  // False for an unknown name or NaN; values are clamped to kMinDb…kMaxDb.
  bool SetFloat(std::string_view name, float dB);
  bool GetFloat(std::string_view name, float& dB) const;
  // Back to 0 dB.
  bool ClearFloat(std::string_view name);
  std::vector<std::string> ExposedParameters() const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, AudioMixerGroup*, std::less<>> params_;
};

}  // namespace engine
