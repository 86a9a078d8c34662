/*
 * Renders the interface sounds by layering short notes, clicks and metallic partials at fixed
 * offsets in one mono buffer. Bell, Brass and Pulse supply the pitched notes and Synth the rest.
 * The public methods share no state: each builds its own buffer, fades its end and sets the peak
 * level last, since mixing, reverb and saturation all change the level.
 */
#include "content/sound/UiSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/sound/Reverb.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;

// Upper partials fade sooner, so the note starts bright and ends nearly pure. It lasts four decay
// times, by which the fundamental is down to about 2%.
SoundBuffer Bell(float hz, float tau) {
  return Synth::Modes({{hz, 1.0f, tau}, {hz * 2.0f, 0.45f, tau * 0.6f}, {hz * 3.01f, 0.2f, tau * 0.4f},
                       {hz * 4.23f, 0.1f, tau * 0.25f}},
                      tau * 4.0f);
}

// A brass-like note: a bright saw whose filter opens at the attack, with a little vibrato later.
SoundBuffer Brass(float hz, float seconds, float release = 0.08f) {
  SoundBuffer b(R, 1, seconds + release);
  Biquad f;
  float phase = 0.0f;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float vib = t > 0.2f ? 0.006f * std::sin(Synth::kTwoPi * 5.5f * t) : 0.0f;
    phase += hz * (1.0f + vib) / R;
    phase -= std::floor(phase);
    // The cutoff falls from 8 * hz + 400 towards 2 * hz + 400, so a 440 Hz note goes from 3920 to
    // about 1280 Hz. It is set at sample 0, before the filter is first used.
    if (i % 32 == 0) f.Set(T::LowPass, hz * (2.0f + 6.0f * std::exp(-t / 0.08f)) + 400.0f, 0.9f, R);
    const float env = std::min(1.0f, t / 0.02f) * (t > seconds ? std::max(0.0f, 1.0f - (t - seconds) / release) : 1.0f);
    b.at(i) = f.Process(2.0f * phase - 1.0f) * env;
  }
  return b;
}

SoundBuffer Pulse(float hz, float seconds, float tau) {
  SoundBuffer b(R, 1, seconds);
  float phase = 0.0f;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    phase += hz / R;
    phase -= std::floor(phase);
    // A quarter of each cycle at 1 and three quarters at -0.33 average out to almost zero, so the
    // narrow pulse carries hardly any DC.
    b.at(i) = (phase < 0.25f ? 1.0f : -0.33f) * std::min(1.0f, t / 0.003f) * Synth::Decay(t, tau);
  }
  Synth::Filter(b, T::LowPass, 4000.0f, 0.7f);
  return b;
}

}  // namespace

SoundBuffer UiSounds::Heal() {
  SoundBuffer out(R, 1, 1.0f);
  const float notes[] = {84.0f, 88.0f, 91.0f, 96.0f};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) out.Mix(Bell(Synth::Midi(notes[k]), 0.3f), 0.07f * static_cast<float>(k), 0.5f);
  Reverb::Apply(out, {0.7f, 0.3f, 0.2f, 0.3f});
  out.FadeOut(0.1f);
  out.NormalizePeak(-4.0f);
  return out;
}

SoundBuffer UiSounds::Pickup() {
  NoiseSource n(701);
  SoundBuffer out(R, 1, 0.7f);
  out.Mix(Synth::Click(n, 3200.0f, 0.004f), 0.0f, 0.4f);
  out.Mix(Synth::Modes({{2650, 1.0f, 0.15f}, {4910, 0.6f, 0.1f}, {7220, 0.4f, 0.07f}}, 0.5f), 0.01f, 0.6f);
  // A second coin lands 80 ms after the first, with each partial a little higher so it doesn't
  // sound like a repeat.
  out.Mix(Synth::Modes({{2790, 1.0f, 0.18f}, {5150, 0.6f, 0.1f}, {7610, 0.4f, 0.07f}}, 0.5f), 0.09f, 0.6f);
  out.Mix(Bell(Synth::Midi(91.0f), 0.25f), 0.09f, 0.35f);
  out.FadeOut(0.08f);
  out.NormalizePeak(-4.0f);
  return out;
}

SoundBuffer UiSounds::MenuChange() {
  NoiseSource n(711);
  SoundBuffer out(R, 1, 0.2f);
  float phase = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // The pitch rises from 600 towards 900 Hz; summing it into a phase keeps the wave unbroken
    // while it moves.
    phase += Synth::kTwoPi * (900.0f - 300.0f * std::exp(-t / 0.015f)) / R;
    out.at(i) = (std::sin(phase) + 0.3f * std::sin(2.0f * phase)) * std::min(1.0f, t / 0.002f) * Synth::Decay(t, 0.05f);
  }
  out.Mix(Synth::Click(n, 4000.0f, 0.002f), 0.0f, 0.15f);
  out.FadeOut(0.03f);
  out.NormalizePeak(-5.0f);
  return out;
}

SoundBuffer UiSounds::MissionAccepted() {
  SoundBuffer out(R, 1, 1.1f);
  const float notes[] = {67.0f, 72.0f, 76.0f, 79.0f};  // G4 C5 E5 G5
  for (int k = 0; k < 4; ++k) {
    const float hz = Synth::Midi(notes[k]);
    const float len = k == 3 ? 0.6f : 0.12f;
    out.Mix(Pulse(hz, len + 0.1f, k == 3 ? 0.25f : 0.08f), 0.09f * static_cast<float>(k), 0.4f);
    out.Mix(Bell(hz * 2.0f, 0.2f), 0.09f * static_cast<float>(k), 0.2f);
  }
  Reverb::Apply(out, {0.72f, 0.35f, 0.2f, 0.3f});
  out.FadeOut(0.1f);
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer UiSounds::MissionComplete() {
  SoundBuffer out(R, 1, 2.6f);
  struct Chord {
    float at, len;
    std::vector<float> notes;
  };
  // The last chord ends at 0.9 + 1.2 + 0.15 = 2.25 s with its release, leaving 0.35 s of the
  // buffer for the reverb tail.
  const Chord chords[] = {{0.0f, 0.14f, {60, 64, 67}},
                          {0.18f, 0.14f, {60, 64, 67}},
                          {0.36f, 0.22f, {65, 69, 72}},
                          {0.62f, 0.22f, {67, 71, 74}},
                          {0.9f, 1.2f, {48, 72, 76, 79}}};
  for (const Chord& c : chords)
    for (float note : c.notes) out.Mix(Brass(Synth::Midi(note), c.len, 0.15f), c.at, 0.25f);
  Synth::SoftClip(out, 1.2f);
  Reverb::Apply(out, {0.8f, 0.35f, 0.25f, 0.4f});
  out.FadeOut(0.2f);
  out.NormalizePeak(-2.0f);
  return out;
}

SoundBuffer UiSounds::Death() {
  SoundBuffer out(R, 1, 2.4f);
  const float line[] = {64.0f, 60.0f, 57.0f};  // E4 C4 A3, falling
  // The third note starts at 2 * 0.35 = 0.7 s, the same moment as the chord and thump below; if
  // the spacing changes, those offsets must follow.
  for (int k = 0; k < 3; ++k)
    out.Mix(Brass(Synth::Midi(line[k]), k == 2 ? 1.2f : 0.3f, 0.4f), 0.35f * static_cast<float>(k), 0.35f);
  for (float note : {45.0f, 48.0f, 52.0f}) out.Mix(Brass(Synth::Midi(note), 1.3f, 0.6f), 0.7f, 0.18f);  // A minor
  out.Mix(Synth::Thump(70.0f, 38.0f, 0.05f, 0.5f, 1.5f), 0.7f, 0.7f);
  Synth::Filter(out, T::LowPass, 2500.0f, 0.7f);
  Reverb::Apply(out, {0.86f, 0.4f, 0.3f, 0.6f});
  out.FadeOut(0.3f);
  out.NormalizePeak(-2.0f);
  return out;
}

}  // namespace content
