/*
 * Builds mono sounds sample by sample and reshapes finished ones. The generators return a new
 * buffer, while filtering, saturation and echo rewrite the one they are given. Random values come
 * from the caller's NoiseSource, so the order of calls sharing one source decides which values
 * each receives.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace content {

SoundBuffer Synth::Modes(const std::vector<Mode>& modes, float seconds, int rate) {
  SoundBuffer b(rate, 1, seconds);
  const float dt = 1.0f / static_cast<float>(rate);
  for (const Mode& m : modes) {
    // Partials close to half the sample rate are dropped, as they would alias. At 44100 Hz the
    // limit is 19845 Hz, so a Click at 8000 Hz loses its 2.71 partial at 21680 Hz.
    if (m.hz >= 0.45f * static_cast<float>(rate)) continue;
    // A recursive oscillator per partial: one multiply-add per sample instead of sin and exp.
    const float w = kTwoPi * m.hz * dt;
    const float r = std::exp(-dt / m.tau);
    const float c = 2.0f * r * std::cos(w);
    // The recurrence needs two true samples to start from: sample n is amp * r^n * sin(n * w),
    // which gives 0 for n = 0 and this value for n = 1.
    float y0 = 0.0f, y1 = m.amp * r * std::sin(w);
    for (int i = 0; i < b.frames(); ++i) {
      b.at(i) += y0;
      const float next = c * y1 - r * r * y0;
      y0 = y1;
      y1 = next;
    }
  }
  // A fraction of a millisecond of attack keeps the strike from clicking digitally.
  const int ramp = std::min(b.frames(), rate / 4000);
  for (int i = 0; i < ramp; ++i) b.at(i) *= static_cast<float>(i) / static_cast<float>(ramp);
  return b;
}

std::vector<Synth::Mode> Synth::RandomModes(NoiseSource& noise, int count, float lo, float hi, float tauLo,
                                            float tauHi) {
  std::vector<Mode> out;
  for (int i = 0; i < count; ++i) {
    // Equal draws cover equal ratios, not equal spans: from 100 to 10000 Hz, a draw of 0.5 gives
    // 1000 Hz. Both limits must be above zero.
    const float hz = lo * std::pow(hi / lo, noise.Range(0.0f, 1.0f));
    out.push_back({hz, noise.Range(0.3f, 1.0f), noise.Range(tauLo, tauHi)});
  }
  return out;
}

SoundBuffer Synth::NoiseBurst(NoiseSource& noise, float seconds, float tau, Biquad::Type type, float hz, float q,
                              float attack) {
  SoundBuffer b(kRate, 1, seconds);
  Biquad f(type, hz, q, kRate);
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = (t < attack ? t / attack : 1.0f) * Decay(t, tau);
    b.at(i) = f.Process(noise.White()) * env;
  }
  return b;
}

SoundBuffer Synth::Thump(float hz0, float hz1, float glide, float tau, float seconds, int rate) {
  SoundBuffer b(rate, 1, seconds);
  float phase = 0.0f;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float hz = hz1 + (hz0 - hz1) * std::exp(-t / glide);
    phase += kTwoPi * hz / static_cast<float>(rate);
    const float attack = std::min(1.0f, t / 0.001f);
    b.at(i) = std::sin(phase) * Decay(t, tau) * attack;
  }
  return b;
}

SoundBuffer Synth::Whoosh(NoiseSource& noise, float seconds, float hz0, float hz1, float q, float peakAt) {
  SoundBuffer b(kRate, 1, seconds);
  Biquad f;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = t / seconds;
    if (i % 32 == 0) f.Set(Biquad::Type::BandPass, hz0 * std::pow(hz1 / hz0, u), q, kRate);
    const float x = (t - peakAt) / (t < peakAt ? peakAt * 0.55f : (seconds - peakAt) * 0.4f);
    b.at(i) = f.Process(noise.White()) * std::exp(-x * x);
  }
  return b;
}

SoundBuffer Synth::Click(NoiseSource& noise, float hz, float tau) {
  SoundBuffer b = Modes({{hz, 1.0f, tau}, {hz * 1.63f, 0.7f, tau * 0.7f}, {hz * 2.71f, 0.5f, tau * 0.5f},
                         {hz * 0.31f, 0.6f, tau * 0.8f}},
                        tau * 8.0f);
  SoundBuffer n = NoiseBurst(noise, 0.01f, 0.0015f, Biquad::Type::HighPass, hz * 0.8f, 0.7f, 0.0001f);
  b.Mix(n, 0.0f, 1.5f);
  return b;
}

void Synth::Filter(SoundBuffer& b, Biquad::Type type, float hz, float q, float gainDb) {
  for (int c = 0; c < b.channels; ++c) {
    Biquad f(type, hz, q, b.rate, gainDb);
    for (int i = 0; i < b.frames(); ++i) b.at(i, c) = f.Process(b.at(i, c));
  }
}

void Synth::SoftClip(SoundBuffer& b, float drive) {
  // tanh(drive) is what an input of 1 becomes, so dividing by it maps 1 back to 1; drive must not
  // be zero.
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : b.data) s = std::tanh(s * drive) * norm;
}

void Synth::Echo(SoundBuffer& b, float delay, float gain, float lowpassHz) {
  // Copying first keeps the repeat out of its own source, so one call adds one echo. A second call
  // repeats the first echo too.
  SoundBuffer wet = b;
  Filter(wet, Biquad::Type::LowPass, lowpassHz, 0.7f);
  b.Mix(wet, delay, gain);
}

}  // namespace content
