/*
 * Builds each hit from layers mixed into one mono buffer, such as a thump for the weight, filtered
 * noise for the contact, and wet noise or scattered clicks for what follows. The order at the end
 * matters: soft clipping and reverb change the peak, and the fade has to bring down any reverb
 * tail at the buffer's end, so NormalizePeak comes last. Where there is an impact level or size,
 * it sets lengths, decay times and the number of pieces.
 */
#include "content/sound/ImpactSounds.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Reverb.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;

// Wet flesh: narrow noise whose centre wanders quickly.
SoundBuffer Squelch(NoiseSource& n, float seconds, float tau) {
  SoundBuffer b(R, 1, seconds);
  // wander is fed on every sample because its 40 Hz cutoff assumes the full rate. bp is retuned
  // only every 16th, the first included, so it is tuned before it filters anything.
  Biquad bp, wander(T::LowPass, 40.0f, 0.7f, R);
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // One octave either way of 900 Hz: 450 to 1800 Hz.
    const float centre = 900.0f * std::pow(2.0f, std::clamp(wander.Process(n.White()) * 6.0f, -1.0f, 1.0f));
    if (i % 16 == 0) bp.Set(T::BandPass, centre, 4.0f, R);
    b.at(i) = bp.Process(n.White()) * std::min(1.0f, t / 0.003f) * Synth::Decay(t, tau);
  }
  return b;
}

// Scattered small clicks: debris, gravel, breaking bits.
void Scatter(SoundBuffer& out, NoiseSource& n, int count, float from, float meanDelay, float lo, float hi, float gain) {
  for (int k = 0; k < count; ++k) {
    // Exponentially spread delays, about meanDelay on average: many pieces early, a few late. The
    // floor of 1e-4 avoids log(0) and limits a delay to about 9.2 times meanDelay.
    const float t = from - meanDelay * std::log(std::max(1e-4f, n.Range(0.0f, 1.0f)));
    if (t >= out.seconds()) continue;
    // An even spread in octaves, so lo must be above zero: between 900 and 2500 a draw of 0.5
    // gives 1500 Hz.
    const float hz = lo * std::pow(hi / lo, n.Range(0.0f, 1.0f));
    const float fade = Synth::Decay(t - from, meanDelay * 2.0f);
    out.Mix(Synth::Click(n, hz, n.Range(0.002f, 0.006f)), t, gain * n.Range(0.2f, 1.0f) * fade);
  }
}

}  // namespace

SoundBuffer ImpactSounds::BulletHitBody() {
  NoiseSource n(301);
  SoundBuffer out(R, 1, 0.3f);
  out.Mix(Synth::Thump(150.0f, 70.0f, 0.01f, 0.04f, 0.25f), 0.0f, 1.0f);
  out.Mix(Synth::NoiseBurst(n, 0.1f, 0.012f, T::LowPass, 1500.0f, 0.7f), 0.0f, 0.8f);
  out.Mix(Squelch(n, 0.25f, 0.05f), 0.006f, 0.8f);
  out.FadeOut(0.03f);
  out.NormalizePeak(-2.0f);
  return out;
}

SoundBuffer ImpactSounds::Punch() {
  NoiseSource n(311);
  SoundBuffer out(R, 1, 0.35f);
  out.Mix(Synth::NoiseBurst(n, 0.05f, 0.004f, T::HighPass, 1200.0f, 0.7f, 0.0001f), 0.0f, 0.8f);
  out.Mix(Synth::Thump(130.0f, 62.0f, 0.012f, 0.07f, 0.35f), 0.0f, 1.0f);
  out.Mix(Synth::NoiseBurst(n, 0.2f, 0.03f, T::LowPass, 600.0f, 0.7f), 0.0f, 0.9f);
  Synth::SoftClip(out, 1.5f);
  out.FadeOut(0.04f);
  out.NormalizePeak(-1.5f);
  return out;
}

SoundBuffer ImpactSounds::KnifeHit() {
  NoiseSource n(321);
  SoundBuffer out(R, 1, 0.4f);
  out.Mix(Synth::Whoosh(n, 0.12f, 2500.0f, 6500.0f, 2.0f, 0.045f), 0.0f, 0.7f);
  // The blow lands 50 ms into the swish, the wet noise 5 ms later.
  out.Mix(Synth::Thump(210.0f, 90.0f, 0.008f, 0.03f, 0.15f), 0.05f, 0.7f);
  out.Mix(Squelch(n, 0.3f, 0.09f), 0.055f, 1.0f);
  out.FadeOut(0.04f);
  out.NormalizePeak(-2.0f);
  return out;
}

SoundBuffer ImpactSounds::HeavyHit() {
  NoiseSource n(331);
  SoundBuffer out(R, 1, 0.5f);
  out.Mix(Synth::Thump(100.0f, 45.0f, 0.02f, 0.09f, 0.45f), 0.0f, 1.0f);
  out.Mix(Synth::NoiseBurst(n, 0.15f, 0.02f, T::LowPass, 1200.0f, 0.7f), 0.0f, 0.7f);
  Scatter(out, n, 10, 0.002f, 0.012f, 900.0f, 2500.0f, 0.35f);  // bone
  out.Mix(Squelch(n, 0.35f, 0.08f), 0.01f, 0.9f);
  Synth::SoftClip(out, 1.6f);
  out.FadeOut(0.05f);
  out.NormalizePeak(-1.5f);
  return out;
}

SoundBuffer ImpactSounds::CarCrash(int level, uint32_t seed) {
  // level indexes kLength and sets the loop counts below, so it is clamped before use.
  level = std::clamp(level, 0, 3);
  static const float kLength[] = {0.8f, 1.2f, 1.7f, 2.4f};
  NoiseSource n(seed);
  const float length = kLength[level];
  const float lf = static_cast<float>(level);
  SoundBuffer out(R, 1, length);
  out.Mix(Synth::NoiseBurst(n, 0.3f, 0.02f * (1.0f + lf), T::LowPass, 4000.0f, 0.7f), 0.0f, 1.0f);
  out.Mix(Synth::Thump(110.0f, 45.0f, 0.03f, 0.1f + 0.05f * lf, 0.6f), 0.0f, 1.0f);
  // Sheet metal: many inharmonic partials, longer and more of them the harder the hit.
  SoundBuffer panel = Synth::Modes(Synth::RandomModes(n, 10 + 6 * level, 220.0f, 4800.0f, 0.06f, 0.2f + 0.15f * lf),
                                   length);
  out.Mix(panel, 0.0f, 0.12f);
  // One further knock per level, each in a later window: the first at 0.08 to 0.25 s, the third at
  // 0.24 to 0.75 s.
  for (int k = 0; k < level; ++k) {
    const float t = n.Range(0.08f, 0.25f) * static_cast<float>(k + 1);
    out.Mix(Synth::NoiseBurst(n, 0.2f, 0.015f, T::LowPass, 3000.0f, 0.7f), t, 0.5f);
    out.Mix(Synth::Modes(Synth::RandomModes(n, 8, 300.0f, 3500.0f, 0.05f, 0.2f), 0.6f), t, 0.08f);
  }
  Scatter(out, n, 12 + 14 * level, 0.01f, 0.08f + 0.06f * lf, 1200.0f, 5000.0f, 0.25f);
  if (level >= 2) {  // a window goes
    // 25 shards at level 2, 50 at level 3.
    for (int k = 0; k < 25 * (level - 1); ++k) {
      // The product of two draws crowds the shards towards the start; the latest can come at 0.52
      // s.
      const float t = 0.02f + n.Range(0.0f, 0.5f) * n.Range(0.2f, 1.0f);
      out.Mix(Synth::Modes(Synth::RandomModes(n, 3, 3500.0f, 9000.0f, 0.03f, 0.15f), 0.3f), t,
              0.04f * n.Range(0.3f, 1.0f));
    }
  }
  Synth::SoftClip(out, 1.8f + 0.4f * lf);
  Reverb::Apply(out, {0.75f, 0.5f, 0.18f, 0.5f});
  out.FadeOut(0.15f);
  out.NormalizePeak(-1.0f);
  return out;
}

SoundBuffer ImpactSounds::WallHit(int level) {
  level = std::clamp(level, 0, 3);
  const float lf = static_cast<float>(level);
  NoiseSource n(401 + static_cast<uint32_t>(level));
  const float length = 0.4f + 0.2f * lf;
  SoundBuffer out(R, 1, length);
  out.Mix(Synth::Thump(100.0f, 48.0f, 0.015f, 0.06f + 0.03f * lf, length), 0.0f, 1.0f);
  out.Mix(Synth::NoiseBurst(n, length, 0.03f + 0.015f * lf, T::LowPass, 800.0f + 300.0f * lf, 0.7f), 0.0f, 0.9f);
  out.Mix(Synth::Modes(Synth::RandomModes(n, 4 + 2 * level, 140.0f, 900.0f, 0.05f, 0.15f + 0.05f * lf), length),
          0.0f, 0.15f);  // the car's body rattling
  if (level >= 2) Scatter(out, n, 6 * level, 0.01f, 0.06f, 800.0f, 3000.0f, 0.25f);  // plastic and concrete bits
  Synth::SoftClip(out, 1.4f + 0.3f * lf);
  Reverb::Apply(out, {0.6f, 0.5f, 0.12f, 0.25f});
  out.FadeOut(0.06f);
  // Level 3 peaks at -1 dB and each level below is 1.5 dB quieter, down to -5.5 dB at level 0.
  out.NormalizePeak(-1.0f - 1.5f * (3.0f - lf));
  return out;
}

SoundBuffer ImpactSounds::Explosion(float size, uint32_t seed) {
  NoiseSource n(seed);
  // size stretches the sound as well as its decays: 2.4 s at 1 and 3.6 s at 1.5, which also asks
  // for 60 pieces of debris instead of 40.
  const float length = 2.4f * size;
  SoundBuffer out(R, 1, length);
  out.Mix(Synth::NoiseBurst(n, 0.3f, 0.05f * size, T::LowPass, 3500.0f, 0.7f, 0.0003f), 0.0f, 1.0f);
  out.Mix(Synth::NoiseBurst(n, 0.05f, 0.004f, T::HighPass, 2000.0f, 0.7f, 0.0001f), 0.0f, 0.6f);
  out.Mix(Synth::Thump(95.0f, 30.0f, 0.05f, 0.35f * size, length), 0.0f, 1.1f);
  // The rumble that rolls on after the flash.
  SoundBuffer rumble(R, 1, length);
  for (int i = 0; i < rumble.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // The rumble rises over 20 ms, so the two bursts above are heard first.
    rumble.at(i) = n.Brown() * std::min(1.0f, t / 0.02f) * Synth::Decay(t, 0.6f * size);
  }
  Synth::Filter(rumble, T::LowPass, 420.0f, 0.7f);
  out.Mix(rumble, 0.0f, 2.2f);
  Scatter(out, n, static_cast<int>(40 * size), 0.05f, 0.35f * size, 1200.0f, 5000.0f, 0.15f);
  Synth::SoftClip(out, 2.5f);
  Reverb::Apply(out, {0.86f, 0.45f, 0.25f, 0.8f});
  out.FadeOut(0.3f);
  out.NormalizePeak(-0.5f);
  return out;
}

}  // namespace content
