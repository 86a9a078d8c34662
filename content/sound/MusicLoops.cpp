/*
 * Renders each tune from a short table of chords and bass notes into a buffer that repeats without
 * a seam. Render lays the whole song down twice, runs echo, reverb and clipping over both laps
 * together, and keeps only the second, which begins with the first still ringing. That works only
 * if both laps are alike, so drums and notes are rendered once and reused. The themes differ in
 * their tables, and CarRadio also squeezes its result into a narrow mono band.
 */
#include "content/sound/MusicLoops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "content/sound/Reverb.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;

// chords and bass need the same length, since bars are counted from chords and index both. With an
// arpeggio no chord may be empty.
struct Song {
  uint32_t seed;
  float bpm;
  std::vector<std::vector<float>> chords;  // one per bar, MIDI notes
  std::vector<float> bass;                 // root per bar
  bool drums;
  int arpPerBeat;  // 4: sixteenths, 2: eighths, 0: no arpeggio
  float padLevel;
};

// Band-limited saw (polyBLEP), so pads and bass stay clean high up.
struct Saw {
  float phase = 0.0f;
  float Next(float hz) {
    const float dt = hz / R;
    phase += dt;
    if (phase >= 1.0f) phase -= 1.0f;
    float y = 2.0f * phase - 1.0f;
    // Rounds off the jump at the wrap over one sample on either side: at phase 0 the plain saw's
    // -1 becomes 0, halfway through the jump.
    if (phase < dt) {
      const float t = phase / dt;
      y -= t + t - t * t - 1.0f;
    } else if (phase > 1.0f - dt) {
      const float t = (phase - 1.0f) / dt;
      y -= t * t + t + t + 1.0f;
    }
    return y;
  }
};

SoundBuffer PadNote(float midi, float seconds) {
  const float release = 0.6f;
  SoundBuffer b(R, 2, seconds + release);
  const float hz = Synth::Midi(midi);
  Saw s[4];
  Biquad lp[2] = {Biquad(T::LowPass, 1300.0f, 0.7f, R), Biquad(T::LowPass, 1300.0f, 0.7f, R)};
  // Saws 0 and 1 go to the first channel, 2 and 3 to the second. Each detuned pair beats slowly,
  // and the pitches differ between the channels, which widens the pad.
  const float detune[4] = {0.996f, 1.003f, 0.998f, 1.005f};
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float env = std::min(1.0f, t / 0.35f) * (t > seconds ? std::max(0.0f, 1.0f - (t - seconds) / release) : 1.0f);
    for (int c = 0; c < 2; ++c) {
      const float x = s[2 * c].Next(hz * detune[2 * c]) + s[2 * c + 1].Next(hz * detune[2 * c + 1]);
      b.at(i, c) = lp[c].Process(x) * env;
    }
  }
  return b;
}

SoundBuffer BassNote(float midi, float seconds) {
  SoundBuffer b(R, 1, seconds + 0.02f);
  const float hz = Synth::Midi(midi);
  Saw s;
  Biquad lp;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // The cutoff drops from 1080 Hz towards 180 Hz, which gives each note its pluck.
    if (i % 32 == 0) lp.Set(T::LowPass, 180.0f + 900.0f * std::exp(-t / 0.06f), 1.2f, R);
    const float env = std::min(1.0f, t / 0.004f) * (t > seconds ? std::max(0.0f, 1.0f - (t - seconds) / 0.02f) : 1.0f);
    b.at(i) = lp.Process(s.Next(hz) + 0.5f * std::sin(Synth::kTwoPi * hz * 0.5f * t)) * env;
  }
  return b;
}

SoundBuffer ArpNote(float midi) {
  SoundBuffer b(R, 1, 0.5f);
  const float hz = Synth::Midi(midi);
  float phase = 0.0f;
  for (int i = 0; i < b.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    phase += hz / R;
    phase -= std::floor(phase);
    // At 1 for 30 % of the cycle and -0.43 for the other 70 %, the wave averages about zero, so it
    // carries no constant offset.
    b.at(i) = (phase < 0.3f ? 1.0f : -0.43f) * std::min(1.0f, t / 0.002f) * Synth::Decay(t, 0.11f);
  }
  Synth::Filter(b, T::LowPass, 3200.0f, 0.8f);
  return b;
}

// Each note rendered once: a loop plays the same few notes over and over, and both laps alike.
// A note is a function of its pitch and length only, so the mix is the same as rendering each
// anew.
class NoteCache {
 public:
  const SoundBuffer& Pad(float midi, float seconds) { return Get(pads_, midi, seconds, PadNote); }
  const SoundBuffer& Bass(float midi, float seconds) { return Get(basses_, midi, seconds, BassNote); }
  const SoundBuffer& Arp(float midi) {
    return Get(arps_, midi, 0.0f, [](float m, float) { return ArpNote(m); });
  }

 private:
  using Table = std::map<std::pair<float, float>, SoundBuffer>;
  template <typename F>
  static const SoundBuffer& Get(Table& t, float midi, float seconds, F make) {
    // Keys are compared as exact floats, which works because equal notes come from the same
    // arithmetic.
    auto it = t.find({midi, seconds});
    if (it == t.end()) it = t.emplace(std::make_pair(midi, seconds), make(midi, seconds)).first;
    // A map's elements stay put when others are added, so the reference survives later notes.
    return it->second;
  }
  Table pads_, basses_, arps_;
};

SoundBuffer Render(const Song& song) {
  NoiseSource n(song.seed);
  NoteCache notes;
  // At 120 bpm a beat is 0.5 s, a bar 2 s and eight bars a loop of 16 s.
  const float beat = 60.0f / song.bpm;
  const int bars = static_cast<int>(song.chords.size());
  const float loop = static_cast<float>(bars) * 4.0f * beat;
  SoundBuffer mix(R, 2, 2.0f * loop + 1.0f);
  SoundBuffer arp(R, 2, 2.0f * loop + 1.0f);

  // The drums draw on the noise source here, before the loops, so both laps play the same hits.
  const SoundBuffer kick = [&] {
    SoundBuffer k = Synth::Thump(170.0f, 48.0f, 0.025f, 0.2f, 0.45f);
    k.Mix(Synth::NoiseBurst(n, 0.01f, 0.002f, T::HighPass, 3000.0f, 0.7f), 0.0f, 0.3f);
    return k;
  }();
  const SoundBuffer snare = [&] {
    SoundBuffer s = Synth::NoiseBurst(n, 0.3f, 0.07f, T::BandPass, 1900.0f, 0.6f);
    s.Mix(Synth::Thump(210.0f, 180.0f, 0.05f, 0.05f, 0.2f), 0.0f, 0.6f);
    return s;
  }();
  const SoundBuffer hat = Synth::NoiseBurst(n, 0.08f, 0.018f, T::HighPass, 7500.0f, 0.7f);
  const SoundBuffer openHat = Synth::NoiseBurst(n, 0.3f, 0.1f, T::HighPass, 7000.0f, 0.7f);

  for (int pass = 0; pass < 2; ++pass)
    for (int b = 0; b < bars; ++b) {
      const float barAt = static_cast<float>(pass) * loop + static_cast<float>(b) * 4.0f * beat;
      const auto& chord = song.chords[static_cast<size_t>(b)];
      // A chord held over several bars is struck once, at its first bar. Bar 0 strikes even if the
      // lap before ended on the same chord.
      const bool chordStarts = b == 0 || song.chords[static_cast<size_t>(b - 1)] != chord;
      // Two bars of one chord at 120 bpm give a single pad of 3.9 s plus its release.
      int barsHeld = 1;
      while (b + barsHeld < bars && song.chords[static_cast<size_t>(b + barsHeld)] == chord) ++barsHeld;
      if (chordStarts)
        for (float note : chord) mix.Mix(notes.Pad(note, barsHeld * 4.0f * beat - 0.1f), barAt, song.padLevel);

      const int bassSteps[8] = {1, 0, 1, 1, 0, 1, 2, 0};  // 1 root, 2 octave up
      for (int s = 0; s < 8; ++s)
        if (bassSteps[s])
          mix.Mix(notes.Bass(song.bass[static_cast<size_t>(b)] + (bassSteps[s] == 2 ? 12.0f : 0.0f), beat * 0.42f),
                  barAt + static_cast<float>(s) * beat * 0.5f, 0.22f);

      if (song.drums) {
        for (int q = 0; q < 4; ++q) {
          const float at = barAt + static_cast<float>(q) * beat;
          if (q == 0 || q == 2) mix.Mix(kick, at, 0.55f);
          if (q == 1 || q == 3) mix.Mix(snare, at, 0.28f, 0.1f);
          mix.Mix(hat, at + 0.5f * beat, 0.09f, -0.4f);
          mix.Mix(q == 3 && b % 2 == 1 ? openHat : hat, at, 0.06f, -0.4f);
        }
        if (b % 2 == 1) mix.Mix(kick, barAt + 2.5f * beat, 0.4f);
      } else {
        for (int q = 0; q < 4; ++q) mix.Mix(hat, barAt + (static_cast<float>(q) + 0.5f) * beat, 0.03f, 0.3f);
      }

      if (song.arpPerBeat > 0) {
        const int steps = 4 * song.arpPerBeat;
        const int up[] = {0, 1, 2, 3, 2, 1};
        for (int s = 0; s < steps; ++s) {
          // A chord of three notes is played 0, 1, 2, 0, 2, 1 and one of four 0, 1, 2, 3, 2, 1.
          const size_t idx = static_cast<size_t>(up[s % 6]) % chord.size();
          const float note = chord[idx] + 12.0f;
          const float at = barAt + static_cast<float>(s) * beat / static_cast<float>(song.arpPerBeat);
          arp.Mix(notes.Arp(note), at, 0.1f * (s % 4 == 0 ? 1.0f : 0.75f), -0.3f);
        }
      }
    }

  // Ping-pong echo of the arpeggio, three sixteenths late.
  SoundBuffer echo = arp;
  // echo is a copy taken before the mix below, so there is a single repeat, with the channels
  // swapped.
  for (int i = 0; i < echo.frames(); ++i) std::swap(echo.at(i, 0), echo.at(i, 1));
  arp.Mix(echo, 0.75f * beat, 0.45f);
  mix.Mix(arp, 0.0f);
  mix.Resize(2.0f * loop + 1.0f);
  // Must come before the slice: the first lap's reverb has to ring into the second.
  Reverb::Apply(mix, {0.82f, 0.45f, 0.18f, 0.0f});
  Synth::SoftClip(mix, 1.2f);
  // The second lap already carries the first lap's tails, exactly what its own end leaves behind.
  mix.Slice(loop, loop);
  mix.NormalizePeak(-3.0f);
  return mix;
}

}  // namespace

SoundBuffer MusicLoops::CityTheme() {
  const std::vector<float> am = {57, 60, 64}, f = {57, 60, 65}, c = {55, 60, 64}, g = {55, 59, 62};
  return Render({801, 120.0f, {am, am, f, f, c, c, g, g}, {45, 45, 41, 41, 36, 36, 43, 43}, true, 4, 0.06f});
}

SoundBuffer MusicLoops::MenuTheme() {
  const std::vector<float> c = {60, 64, 67, 71}, am = {57, 60, 64, 67}, f = {57, 60, 64, 65}, g = {55, 59, 62, 64};
  return Render({802, 92.0f, {c, c, am, am, f, f, g, g}, {36, 36, 45, 45, 41, 41, 43, 43}, false, 2, 0.08f});
}

SoundBuffer MusicLoops::CarRadio() {
  const std::vector<float> em = {55, 59, 64}, c = {55, 60, 64}, g = {55, 59, 62}, d = {54, 57, 62};
  SoundBuffer stereo = Render({803, 128.0f, {em, em, c, c, g, g, d, d}, {40, 40, 36, 36, 43, 43, 38, 38}, true, 4, 0.05f});
  // Starts empty and takes its length from the mix that follows.
  SoundBuffer mono(stereo.rate, 1, 0.0f);
  mono.Mix(stereo, 0.0f);
  // Leaves a band of about 300 to 4500 Hz with a 4 dB lift at 1500 Hz. The filters and the
  // clipping change the peak, so it is set again at the end.
  Synth::Filter(mono, T::HighPass, 300.0f, 0.7f);
  Synth::Filter(mono, T::LowPass, 4500.0f, 0.7f);
  Synth::Filter(mono, T::Peak, 1500.0f, 1.0f, 4.0f);
  Synth::SoftClip(mono, 1.6f);
  mono.NormalizePeak(-3.0f);
  return mono;
}

}  // namespace content
