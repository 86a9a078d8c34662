#pragma once
#include <cmath>
#include <vector>

#include "content/sound/Biquad.h"
#include "content/sound/NoiseSource.h"
#include "content/sound/SoundBuffer.h"

namespace content {

// The building blocks every recipe of the sound bank is made from.
class Synth {
 public:
  static constexpr float kTwoPi = 6.2831853f;
  static constexpr int kRate = 44100;

  struct Mode {
    float hz, amp, tau;
  };

  static float Decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }
  static float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

  // A struck body: decaying sine partials.
  static SoundBuffer Modes(const std::vector<Mode>& modes, float seconds, int rate = kRate);
  // `count` partials spread log-uniformly over lo…hi Hz with decays in tauLo…tauHi.
  static std::vector<Mode> RandomModes(NoiseSource& noise, int count, float lo, float hi, float tauLo, float tauHi);
  // Noise through one filter, with a short attack and an exponential decay.
  static SoundBuffer NoiseBurst(NoiseSource& noise, float seconds, float tau, Biquad::Type type, float hz, float q,
                                float attack = 0.0005f);
  // A sine that slides from hz0 towards hz1 (time constant `glide`) while decaying.
  static SoundBuffer Thump(float hz0, float hz1, float glide, float tau, float seconds, int rate = kRate);
  // Filtered noise whose centre sweeps exponentially from hz0 to hz1, with a bell-shaped swell
  // peaking at `peakAt`.
  static SoundBuffer Whoosh(NoiseSource& noise, float seconds, float hz0, float hz1, float q, float peakAt);
  // A small metal part snapping into place.
  static SoundBuffer Click(NoiseSource& noise, float hz, float tau);

  static void Filter(SoundBuffer& b, Biquad::Type type, float hz, float q, float gainDb = 0.0f);
  // tanh saturation normalised so full scale stays full scale.
  static void SoftClip(SoundBuffer& b, float drive);
  // A single echo (a wall across the street).
  static void Echo(SoundBuffer& b, float delay, float gain, float lowpassHz);
};

}  // namespace content
