/*
 * Builds a tree of groups, finds them by path prefix and reads or writes their levels under
 * exposed names. The names map straight to groups, so a parameter has no value of its own: the
 * level lives in the group, and two names on one group share it.
 */
#include "engine/audio/AudioMixer.h"

#include <cassert>
#include <cmath>

namespace engine {

float AudioMixer::DbToGain(float dB) {
  // Written as a negated test so that NaN, too, gives silence.
  if (!(dB > kMinDb)) return 0.0f;
  // +20 dB gives 10, 0 dB gives 1 and -20 dB gives 0.1.
  return std::pow(10.0f, dB / 20.0f);
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
  // Must come first, since master() returns the front of groups_.
  groups_.push_back(std::make_unique<AudioMixerGroup>(this, "Master", nullptr));
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  if (!parent) parent = master();
  assert(parent->audioMixer() == this);
  groups_.push_back(std::make_unique<AudioMixerGroup>(this, name, parent));
  return groups_.back().get();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  const std::string masterPrefix = master()->name() + "/";
  for (auto& g : groups_) {
    const std::string full = g->path();
    std::string_view below(full);
    // For "Master/music/intro" this leaves "music/intro", so "mus" matches; an empty subPath
    // matches every group.
    if (below.substr(0, masterPrefix.size()) == masterPrefix) below.remove_prefix(masterPrefix.size());
    else below = {};
    if (std::string_view(full).substr(0, subPath.size()) == subPath ||
        (!below.empty() && below.substr(0, subPath.size()) == subPath))
      out.push_back(g.get());
  }
  return out;
}

bool AudioMixer::ExposeParameter(const std::string& name, AudioMixerGroup* group) {
  if (!group || group->audioMixer() != this || params_.count(name)) return false;
  params_.emplace(name, group);
  return true;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
  auto it = params_.find(name);
  if (it == params_.end() || std::isnan(dB)) return false;
  it->second->SetVolumeDb(dB);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  dB = it->second->volumeDb();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) { return SetFloat(name, 0.0f); }

std::vector<std::string> AudioMixer::ExposedParameters() const {
  std::vector<std::string> out;
  for (auto& [n, g] : params_) out.push_back(n);
  return out;
}

}  // namespace engine
