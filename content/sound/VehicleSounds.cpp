#include "content/sound/VehicleSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;
constexpr float kLoop = 2.0f;  // every loop is this long; each cycle count in it is a whole number

struct EngineModel {
  uint32_t seed;
  float cycleHz;                // one full engine cycle (two turns of the crank); × kLoop is whole
  std::vector<float> firings;   // when each cylinder fires, as fractions of a cycle
  std::vector<float> strength;  // how hard each one pushes the exhaust
  float res[3];                 // exhaust and body resonances
  float noise;                  // intake and mechanical hiss
  float clatter;                // diesel knock
  float drive;
};

// A periodic excitation (every firing of every cylinder, each a little different but the same on
// every lap of the loop) rings the exhaust's resonances. Rendering two laps and keeping the second
// one leaves no start-up transient, so the end joins the start exactly.
SoundBuffer Combustion(const EngineModel& e) {
  NoiseSource n(e.seed);
  const int lap = static_cast<int>(std::lround(kLoop * R));
  std::vector<float> noiseTable(static_cast<size_t>(lap));
  for (float& s : noiseTable) s = n.White();
  const int cycles = static_cast<int>(std::lround(kLoop * e.cycleHz));
  std::vector<float> jitter(static_cast<size_t>(cycles * static_cast<int>(e.firings.size())));
  for (float& j : jitter) j = n.Range(-1.0f, 1.0f);

  SoundBuffer excite(R, 1, 2.0f * kLoop);
  const float period = 1.0f / e.cycleHz;
  // Each firing is a sharp bang that dies within a few milliseconds: it is the steep front that
  // reaches the mid-range a phone speaker can play.
  const int pulseLen = static_cast<int>(0.012f * R);
  for (int lapIndex = 0; lapIndex < 2; ++lapIndex)
    for (int c = 0; c < cycles; ++c)
      for (size_t k = 0; k < e.firings.size(); ++k) {
        const float j = jitter[static_cast<size_t>(c) * e.firings.size() + k];
        const float t = lapIndex * kLoop + (static_cast<float>(c) + e.firings[k]) * period + j * 0.0006f;
        const float amp = e.strength[k] * (1.0f + 0.12f * j);
        const int at = static_cast<int>(t * R);
        for (int i = 0; i < pulseLen; ++i) {
          const int f = ((at + i) % excite.frames() + excite.frames()) % excite.frames();
          const float u = static_cast<float>(i) / R;
          excite.at(f) += amp * std::min(1.0f, u / 0.0003f) * std::exp(-u / 0.0022f);
        }
      }

  SoundBuffer out(R, 1, 2.0f * kLoop);
  Biquad r0(T::BandPass, e.res[0], 1.5f, R), r1(T::BandPass, e.res[1], 2.5f, R), r2(T::BandPass, e.res[2], 3.5f, R);
  Biquad low(T::LowPass, e.res[0] * 1.5f, 0.7f, R), hiss(T::BandPass, 1400.0f, 0.8f, R), knock(T::HighPass, 2500.0f, 0.7f, R);
  float envelope = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float x = excite.at(i);
    envelope = std::max(std::fabs(x), envelope * 0.998f);
    const float w = noiseTable[static_cast<size_t>(i % lap)];
    float y = 0.5f * low.Process(x) + 1.0f * r0.Process(x) + 0.9f * r1.Process(x) + 0.6f * r2.Process(x);
    y += e.noise * hiss.Process(w) * (0.3f + 0.7f * envelope);
    y += e.clatter * knock.Process(w) * envelope * envelope;
    out.at(i) = y;
  }
  // The bangs only ever push one way; take the DC out before it eats the headroom.
  Synth::Filter(out, T::HighPass, 35.0f, 0.7f);
  Synth::SoftClip(out, e.drive);
  out.Slice(kLoop, kLoop);
  out.NormalizePeak(-4.0f);
  return out;
}

SoundBuffer HornTone(float f1, float f2, const std::vector<std::pair<float, float>>& blasts, float length) {
  SoundBuffer out(R, 1, length);
  float p1 = 0.0f, p2 = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    float env = 0.0f;
    for (auto [start, dur] : blasts) {
      const float u = t - start;
      if (u < 0.0f || u > dur + 0.04f) continue;
      env = std::max(env, std::min(1.0f, u / 0.008f) * (u > dur ? 1.0f - (u - dur) / 0.04f : 1.0f));
    }
    p1 += f1 / R;
    p2 += f2 / R;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    // A horn's diaphragm is close to a buzzing square: odd and even harmonics, bright.
    out.at(i) = env * ((2.0f * p1 - 1.0f) + (2.0f * p2 - 1.0f));
  }
  Synth::Filter(out, T::Peak, 2400.0f, 1.0f, 6.0f);
  Synth::SoftClip(out, 1.6f);
  Synth::Filter(out, T::LowPass, 5000.0f, 0.7f);
  Synth::Filter(out, T::HighPass, 180.0f, 0.7f);
  out.NormalizePeak(-2.0f);
  return out;
}

}  // namespace

SoundBuffer VehicleSounds::EngineLoop(Engine kind) {
  switch (kind) {
    case Engine::Sport:  // a cross-plane V8: uneven pulses make the burble
      return Combustion({501, 8.5f, {0.0f, 0.11f, 0.25f, 0.39f, 0.5f, 0.61f, 0.75f, 0.86f},
                         {1.0f, 0.7f, 0.95f, 0.6f, 1.0f, 0.75f, 0.9f, 0.65f}, {170.0f, 560.0f, 1800.0f}, 0.25f, 0.0f,
                         2.2f});
    case Engine::Diesel:
      return Combustion({502, 10.0f, {0.0f, 0.25f, 0.5f, 0.75f}, {1.0f, 0.95f, 1.0f, 0.9f}, {110.0f, 330.0f, 2100.0f},
                         0.15f, 0.6f, 1.8f});
    case Engine::Bike:  // a V-twin: two firings close together, then a gap
      return Combustion({503, 20.0f, {0.0f, 0.4375f}, {1.0f, 0.85f}, {140.0f, 480.0f, 1500.0f}, 0.3f, 0.05f, 2.6f});
    case Engine::Sedan:
    default:
      return Combustion({504, 12.5f, {0.0f, 0.25f, 0.5f, 0.75f}, {1.0f, 0.92f, 0.97f, 0.9f}, {150.0f, 420.0f, 1100.0f},
                         0.2f, 0.0f, 1.6f});
  }
}

SoundBuffer VehicleSounds::HelicopterLoop() {
  NoiseSource n(511);
  SoundBuffer out(R, 1, 2.0f * kLoop);
  // Blade slap 18 times a second, a turbine whine and the tail rotor's buzz.
  const float bladeHz = 18.0f;
  for (int lap = 0; lap < 2; ++lap)
    for (int k = 0; k < static_cast<int>(bladeHz * kLoop); ++k) {
      const float t = lap * kLoop + static_cast<float>(k) / bladeHz;
      out.Mix(Synth::NoiseBurst(n, 0.05f, 0.012f, T::BandPass, 420.0f, 0.7f, 0.002f), t, 1.0f);
      out.Mix(Synth::Thump(90.0f, 55.0f, 0.01f, 0.02f, 0.05f), t, 0.6f);
    }
  out.Resize(2.0f * kLoop);
  Biquad tail(T::BandPass, 1800.0f, 2.0f, R);
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float whine = 0.05f * std::sin(Synth::kTwoPi * 2300.0f * t) + 0.025f * std::sin(Synth::kTwoPi * 4600.5f * t);
    const float buzz = 0.12f * tail.Process(n.White()) * (0.5f + 0.5f * std::sin(Synth::kTwoPi * 90.0f * t));
    out.at(i) += whine + buzz;
  }
  Synth::Filter(out, T::HighPass, 35.0f, 0.7f);
  Synth::SoftClip(out, 1.3f);
  out.Slice(kLoop, kLoop);
  out.NormalizePeak(-4.0f);
  return out;
}

SoundBuffer VehicleSounds::Skid() {
  NoiseSource n(521);
  // Rubber squeal: a wavering tone with a few partials over bright noise.
  SoundBuffer out(R, 1, 4.0f);
  Biquad wobble(T::LowPass, 5.0f, 0.7f, R), amp(T::LowPass, 12.0f, 0.7f, R), hiss(T::BandPass, 2400.0f, 1.3f, R);
  float phase = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float hz = 760.0f * (1.0f + 0.035f * std::sin(Synth::kTwoPi * 0.7f * t) + 3.0f * wobble.Process(n.White()));
    phase += Synth::kTwoPi * hz / R;
    const float a = std::clamp(0.75f + 12.0f * amp.Process(n.White()), 0.3f, 1.2f);
    const float tone = std::sin(phase) + 0.45f * std::sin(2.0f * phase) + 0.2f * std::sin(3.0f * phase);
    out.at(i) = a * tone * 0.6f + 0.5f * hiss.Process(n.White());
  }
  Synth::SoftClip(out, 1.3f);
  out.Slice(1.0f, 2.5f);
  out.CrossfadeLoop(0.5f);
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer VehicleSounds::Horn(int variant) {
  switch (variant) {
    case 1:
      return HornTone(350.0f, 440.0f, {{0.0f, 0.16f}, {0.26f, 0.2f}}, 0.55f);
    case 2:
      return HornTone(233.0f, 294.0f, {{0.0f, 0.9f}}, 1.0f);
    default:
      return HornTone(410.0f, 516.0f, {{0.0f, 0.6f}}, 0.7f);
  }
}

SoundBuffer VehicleSounds::Siren() {
  // A wail: up and down once every 4 s, which is also the loop, so the phase closes on itself.
  const float length = 4.0f;
  SoundBuffer out(R, 1, length);
  float phase = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float hz = 1050.0f - 400.0f * std::cos(Synth::kTwoPi * t / length);
    phase += hz / R;
    phase -= std::floor(phase);
    const float x = Synth::kTwoPi * phase;
    out.at(i) = std::sin(x) + std::sin(3.0f * x) / 3.0f + std::sin(5.0f * x) / 5.0f;
  }
  Synth::Filter(out, T::BandPass, 1500.0f, 0.6f);
  Synth::SoftClip(out, 2.0f);
  // A steady tone is far louder to the ear than a shot of the same peak; it also runs for as
  // long as a chase lasts.
  out.NormalizePeak(-9.0f);
  return out;
}

}  // namespace content
