/*
 * Synthesises each sound by mixing short pieces of filtered noise and low tones into one mono
 * buffer at chosen start times, then fading the end and setting the peak level. Boot shifts pitch,
 * timing and loudness by its variant. Breath runs the same pant twice, drawing on from one noise
 * source so that the two differ.
 */
#include "content/sound/FootSounds.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;

}  // namespace

SoundBuffer FootSounds::Boot(int variant) {
  const float v = static_cast<float>(std::clamp(variant, 0, 3));
  NoiseSource n(601 + static_cast<uint32_t>(variant));
  SoundBuffer out(R, 1, 0.25f);
  // Heel, then the sole rolling down, then a little grit.
  out.Mix(Synth::NoiseBurst(n, 0.08f, 0.007f + 0.001f * v, T::LowPass, 2400.0f + 250.0f * v, 0.8f, 0.0003f), 0.0f, 1.0f);
  out.Mix(Synth::Thump(170.0f - 12.0f * v, 85.0f, 0.006f, 0.02f, 0.1f), 0.0f, 0.8f);
  out.Mix(Synth::NoiseBurst(n, 0.1f, 0.016f, T::BandPass, 2900.0f + 200.0f * v, 1.0f, 0.004f), 0.028f + 0.004f * v, 0.45f);
  for (int k = 0; k < 3; ++k)
    out.Mix(Synth::Click(n, n.Range(3000.0f, 6000.0f), 0.002f), 0.03f + n.Range(0.0f, 0.06f), 0.05f);
  out.FadeOut(0.03f);
  // Peaks run from -4 dB for variant 0 down to -5.5 dB for variant 3.
  out.NormalizePeak(-4.0f - 0.5f * v);
  return out;
}

SoundBuffer FootSounds::Breath() {
  NoiseSource n(611);
  SoundBuffer out(R, 1, 1.7f);
  // Two pants: a short in-breath, a longer voiced out-breath through an open mouth.
  const float starts[] = {0.0f, 0.8f};
  for (float s : starts) {
    SoundBuffer in(R, 1, 0.3f), out2(R, 1, 0.45f);
    Biquad bi(T::BandPass, 1700.0f, 1.2f, R);
    for (int i = 0; i < in.frames(); ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(in.frames());
      in.at(i) = bi.Process(n.White()) * std::sin(3.14159265f * u) * 0.5f;
    }
    Biquad f1(T::BandPass, 750.0f, 3.0f, R), f2(T::BandPass, 1250.0f, 4.0f, R), f3(T::BandPass, 2600.0f, 4.0f, R);
    float phase = 0.0f;
    for (int i = 0; i < out2.frames(); ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(out2.frames());
      // The pitch sinks from 115 Hz to about 98 Hz over the breath; phase is kept between 0 and 1
      // and becomes a saw wave in src.
      phase += 115.0f * (1.0f - 0.15f * u) / R;
      phase -= std::floor(phase);
      const float src = n.White() + 0.25f * (2.0f * phase - 1.0f);
      const float env = std::min(1.0f, u / 0.08f) * std::pow(1.0f - u, 1.5f);
      out2.at(i) = (f1.Process(src) + 0.7f * f2.Process(src) + 0.4f * f3.Process(src)) * env;
    }
    out.Mix(in, s, 0.6f);
    // The out-breath starts 20 ms after the in-breath ends. The second one ends at 0.8 + 0.32 +
    // 0.45 = 1.57 s, inside the 1.7 s buffer.
    out.Mix(out2, s + 0.32f, 1.0f);
  }
  out.FadeOut(0.05f);
  out.NormalizePeak(-5.0f);
  return out;
}

}  // namespace content
