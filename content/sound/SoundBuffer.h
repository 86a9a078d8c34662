#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// Float samples (interleaved when stereo) that the synthesiser builds a sound in, before it is
// turned into a 16-bit clip.
class SoundBuffer {
 public:
  SoundBuffer() = default;
  SoundBuffer(int rate, int channels, float seconds);

  int rate = 44100;
  int channels = 1;
  std::vector<float> data;

  int frames() const { return channels > 0 ? static_cast<int>(data.size()) / channels : 0; }
  float seconds() const { return static_cast<float>(frames()) / static_cast<float>(rate); }
  float& at(int frame, int channel = 0) { return data[static_cast<size_t>(frame * channels + channel)]; }
  float at(int frame, int channel = 0) const { return data[static_cast<size_t>(frame * channels + channel)]; }
  void Resize(float seconds);

  // Adds `other` starting at `atSeconds`, growing as needed. A mono sound into a stereo buffer is
  // panned (−1 left … 1 right, equal power).
  void Mix(const SoundBuffer& other, float atSeconds, float gain = 1.0f, float pan = 0.0f);
  void Scale(float gain);
  float Peak() const;
  float Rms() const;
  bool AllFinite() const;
  // Scales so the peak sits at `dBFS` (nothing for a silent buffer).
  void NormalizePeak(float dBFS);
  void FadeIn(float seconds);
  void FadeOut(float seconds);
  // Drops leading and trailing frames quieter than `threshold`, keeping `pad` seconds around.
  void Trim(float threshold, float pad);
  // Makes the end flow into the start: the last `seconds` are crossfaded over the first ones and
  // cut off, so the buffer loops without a click.
  void CrossfadeLoop(float seconds);
  // Keeps [from, from + seconds).
  void Slice(float from, float seconds);

  bool ToClip(const std::string& name, engine::AudioClipPtr& out, std::string& error) const;
};

}  // namespace content
