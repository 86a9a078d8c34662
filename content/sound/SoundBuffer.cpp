/*
 * Edits blocks of float samples in place: sizing, mixing, level, fades, cutting and looping, with
 * ToClip as the way out to the audio engine. Times in seconds are turned into frames with the
 * buffer's own rate, and samples are stored interleaved, so frame f of channel c sits at f *
 * channels + c. Levels may go past ±1 while a sound is being built, since nothing here clips them.
 */
#include "content/sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>

namespace content {

SoundBuffer::SoundBuffer(int r, int c, float secs) : rate(r), channels(c) { Resize(secs); }

void SoundBuffer::Resize(float secs) {
  // Rounds to the nearest frame, so 0.5 s at 44100 Hz is 22050 frames; a negative length gives an
  // empty buffer. Existing samples stay and new ones are zero.
  const int n = std::max(0, static_cast<int>(std::lround(secs * static_cast<float>(rate))));
  data.resize(static_cast<size_t>(n * channels), 0.0f);
}

// Frames are added one for one without resampling, so both buffers should have the same rate. Pan
// matters only for mono into stereo.
void SoundBuffer::Mix(const SoundBuffer& other, float atSeconds, float gain, float pan) {
  const int start = static_cast<int>(std::lround(atSeconds * static_cast<float>(rate)));
  const int need = start + other.frames();
  if (need > frames()) data.resize(static_cast<size_t>(need * channels), 0.0f);
  // Maps pan −1…1 to an angle of 0…π/2. In the centre cos and sin are both 0.707, and the factor
  // 1.414 brings each side back to 1; hard left gives 1.414 and 0.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  const float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
  for (int i = 0; i < other.frames(); ++i) {
    const int f = start + i;
    // A negative start drops the part that would lie before the buffer: at start −100, mixing
    // begins with frame 100 of the other sound.
    if (f < 0) continue;
    if (channels == other.channels) {
      for (int c = 0; c < channels; ++c) at(f, c) += other.at(i, c) * gain;
    } else if (channels == 2) {
      at(f, 0) += other.at(i, 0) * gain * gl;
      at(f, 1) += other.at(i, 0) * gain * gr;
    } else {
      at(f, 0) += 0.5f * (other.at(i, 0) + other.at(i, 1)) * gain;
    }
  }
}

void SoundBuffer::Scale(float gain) {
  for (float& s : data) s *= gain;
}

float SoundBuffer::Peak() const {
  float p = 0.0f;
  for (float s : data) p = std::max(p, std::fabs(s));
  return p;
}

float SoundBuffer::Rms() const {
  if (data.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : data) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(data.size())));
}

bool SoundBuffer::AllFinite() const {
  return std::all_of(data.begin(), data.end(), [](float s) { return std::isfinite(s); });
}

void SoundBuffer::NormalizePeak(float dBFS) {
  const float p = Peak();
  // Leaves near silence alone, where the division would blow up noise or divide by zero.
  if (p <= 1e-9f || !std::isfinite(p)) return;
  // For example, −6 dBFS is about 0.5, so a peak of 0.25 gives a gain of about 2.
  Scale(std::pow(10.0f, dBFS / 20.0f) / p);
}

void SoundBuffer::FadeIn(float secs) {
  const int n = std::min(frames(), static_cast<int>(secs * static_cast<float>(rate)));
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c) at(i, c) *= static_cast<float>(i) / static_cast<float>(n);
}

// Mirrors FadeIn from the end: i = 0 is the last frame and is multiplied by zero.
void SoundBuffer::FadeOut(float secs) {
  const int n = std::min(frames(), static_cast<int>(secs * static_cast<float>(rate)));
  const int total = frames();
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c) at(total - 1 - i, c) *= static_cast<float>(i) / static_cast<float>(n);
}

void SoundBuffer::Trim(float threshold, float pad) {
  int first = -1, last = -1;
  for (int i = 0; i < frames(); ++i) {
    bool loud = false;
    // One loud channel is enough to keep a frame, so the channels stay aligned.
    for (int c = 0; c < channels; ++c) loud = loud || std::fabs(at(i, c)) > threshold;
    if (loud) {
      if (first < 0) first = i;
      last = i;
    }
  }
  // With no frame above the threshold the buffer is left whole, not emptied.
  if (first < 0) return;
  const int p = static_cast<int>(pad * static_cast<float>(rate));
  first = std::max(0, first - p);
  last = std::min(frames() - 1, last + p);
  std::vector<float> kept(data.begin() + first * channels, data.begin() + (last + 1) * channels);
  data.swap(kept);
}

void SoundBuffer::CrossfadeLoop(float secs) {
  // At most half the buffer, so the head and the tail being blended never overlap.
  const int n = std::min(frames() / 2, static_cast<int>(secs * static_cast<float>(rate)));
  // With 1000 frames and n = 100, body is 900: frame 0 becomes nearly all old frame 900, so the
  // jump from 899 back to 0 carries on as the sound did before the cut.
  const int body = frames() - n;
  for (int i = 0; i < n; ++i) {
    // Equal power, since the two ends are unrelated noise as often as not.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float in = std::sin(t * 1.5707963f), out = std::cos(t * 1.5707963f);
    for (int c = 0; c < channels; ++c) at(i, c) = at(i, c) * in + at(body + i, c) * out;
  }
  data.resize(static_cast<size_t>(body * channels));
}

void SoundBuffer::Slice(float from, float secs) {
  // Both ends are clamped to the buffer, so a range reaching past the end gives a shorter sound,
  // or an empty one.
  const int a = std::clamp(static_cast<int>(std::lround(from * static_cast<float>(rate))), 0, frames());
  const int b = std::clamp(a + static_cast<int>(std::lround(secs * static_cast<float>(rate))), a, frames());
  std::vector<float> kept(data.begin() + a * channels, data.begin() + b * channels);
  data.swap(kept);
}

bool SoundBuffer::ToClip(const std::string& name, engine::AudioClipPtr& out, std::string& error) const {
  return engine::AudioClip::FromFloat(name, rate, channels, data, out, error);
}

}  // namespace content
