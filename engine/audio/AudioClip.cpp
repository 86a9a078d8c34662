/*
 * Holds decoded 16-bit sound and converts float samples into it. FromFloat checks its input and
 * reports bad values as an error, so the constructor's asserts hold for what it passes on. Load
 * goes through the current engine's audio module to its clip library.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(data)) {
  assert(channels_ >= 1 && channels_ <= kMaxChannels);
  assert(frequency_ > 0);
  // The remainder needs a non-zero channel count, which is why the channels are asserted first.
  assert(data_.size() % static_cast<size_t>(channels_) == 0);
}

float AudioClip::Peak() const {
  int peak = 0;
  // Widening to int leaves room for the magnitude of -32768, which 16 bits cannot hold.
  for (int16_t s : data_) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<float>(peak) / 32767.0f;
}

bool AudioClip::FromFloat(std::string name, int frequency, int channels, const std::vector<float>& samples,
                          AudioClipPtr& out, std::string& error) {
  if (channels < 1 || channels > kMaxChannels) {
    error = name + ": " + std::to_string(channels) + " channels (only mono and stereo play)";
    return false;
  }
  if (frequency <= 0) {
    error = name + ": sample rate " + std::to_string(frequency);
    return false;
  }
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    error = name + ": the sample count is not a whole number of frames";
    return false;
  }
  std::vector<int16_t> data(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = samples[i];
    // Must come before the clamp, which lets NaN through to lround, where the result is
    // unspecified.
    if (!std::isfinite(v)) {
      error = name + ": sample " + std::to_string(i) + " is not a number";
      return false;
    }
    // Scaling by 32767 maps -1 and 1 symmetrically; 0.5 becomes 16383.5 and rounds to 16384.
    data[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  // out is assigned only here, so a failed call leaves the caller's clip as it was.
  out = std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(data));
  return true;
}

AudioClipPtr AudioClip::Load(std::string_view path) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  AudioModule* m = e->GetModule<AudioModule>();
  if (!m) return nullptr;
  return m->clips().Load(path);
}

}  // namespace engine
