/*
 * Builds sine-wave clips in memory by filling interleaved float samples and turning them into a
 * clip through AudioClip::FromFloat.
 */
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::testclips {

// A steady sine, the easiest signal to measure after a mix.
inline AudioClipPtr Sine(const std::string& name, float hz, float seconds, int rate = 48000, float amp = 0.5f,
                         int channels = 1) {
  // The fraction of a frame is dropped: 0.5 s at 48000 Hz gives 24000 frames.
  const int frames = static_cast<int>(seconds * rate);
  std::vector<float> s(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<size_t>(i * channels + c)] = amp * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
  AudioClipPtr clip;
  std::string error;
  AudioClip::FromFloat(name, rate, channels, s, clip, error);
  return clip;
}

}  // namespace engine::testclips
