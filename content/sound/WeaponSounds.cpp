/*
 * Renders the weapon sounds from noise bursts, falling sines, filtered sweeps and clicks placed at
 * fixed times. Shot is the shared recipe for the firearms, the tank gun and the rocket's launch,
 * driven by one Gun; the other methods layer Synth pieces themselves. Noise is seeded afresh in
 * each render and consumed in the order of the layers, so adding or moving a noisy layer changes
 * the ones after it. Peak level is set last, because earlier steps can shift it.
 */
#include "content/sound/WeaponSounds.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Reverb.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

using T = Biquad::Type;
constexpr int R = Synth::kRate;

// Filled by position in the recipes below, so a field inserted or moved here silently changes the
// meaning of the numbers that follow.
struct Gun {
  uint32_t seed;
  float body;    // decay of the blast noise, s
  float bright;  // how high the blast starts, Hz above the floor
  // The thump starts at 2.4 times this and settles on it: 115 gives 276 Hz falling to 115 Hz.
  float lowHz;   // pitch of the thump
  float low;     // decay of the thump, s
  float crack;   // level of the first transient
  float drive;   // saturation
  float length;
  float room;
  float echo;
};

// Muzzle blast = a sharp crack, a burst of noise whose brightness falls fast, a low thump, and
// the street answering.
SoundBuffer Shot(const Gun& g) {
  NoiseSource n(g.seed);
  SoundBuffer out(R, 1, g.length);
  out.Mix(Synth::NoiseBurst(n, 0.03f, 0.0022f, T::HighPass, 1800.0f, 0.7f, 0.0001f), 0.0f, g.crack);
  SoundBuffer body(R, 1, g.length * 0.8f);
  Biquad f;
  for (int i = 0; i < body.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // With bright at 7000 the cutoff starts at 7500 Hz, is near 3075 Hz after 25 ms and tends to
    // 500 Hz. Updating every 16 samples, about 0.36 ms, follows this fast fall closely without
    // recomputing coefficients per sample.
    if (i % 16 == 0) f.Set(T::LowPass, 500.0f + g.bright * std::exp(-t / 0.025f), 0.8f, R);
    body.at(i) = f.Process(n.White()) * std::min(1.0f, t / 0.0004f) * Synth::Decay(t, g.body);
  }
  out.Mix(body, 0.0f, 1.2f);
  out.Mix(Synth::Thump(g.lowHz * 2.4f, g.lowHz, 0.008f, g.low, g.length * 0.7f), 0.0f, 0.9f);
  // Saturation comes before the echoes and reverb, so the layers fuse into one blast while the
  // reflections are added without further distortion.
  Synth::SoftClip(out, g.drive);
  Synth::Echo(out, 0.105f, 0.22f * g.echo, 2500.0f);
  // This echo also repeats the one before it, giving a third, fainter return at 0.345 s.
  Synth::Echo(out, 0.240f, 0.10f * g.echo, 1400.0f);
  Reverb::Apply(out, {g.room, 0.5f, 0.18f, 0.3f});
  out.FadeOut(0.08f);
  out.NormalizePeak(-1.0f);
  return out;
}

// A plucked string (Karplus-Strong): the twang of a cut rope.
SoundBuffer Pluck(NoiseSource& n, float hz, float seconds, float decay) {
  SoundBuffer b(R, 1, seconds);
  // The delay length sets the pitch: 185 Hz gives 238 samples. At least two are needed, since each
  // step averages two neighbours.
  const int period = std::max(2, static_cast<int>(R / hz));
  std::vector<float> line(static_cast<size_t>(period));
  for (float& s : line) s = n.White();
  size_t p = 0;
  for (int i = 0; i < b.frames(); ++i) {
    const size_t q = (p + 1) % line.size();
    const float y = line[p];
    // Averaging neighbours wears down high frequencies faster than low ones, so the string starts
    // harsh and ends mellow. A decay below 1 makes the whole string fade.
    line[p] = decay * 0.5f * (line[p] + line[q]);
    p = q;
    b.at(i) = y;
  }
  return b;
}

}  // namespace

SoundBuffer WeaponSounds::Rifle() {
  SoundBuffer s = Shot({101, 0.022f, 7000.0f, 115.0f, 0.035f, 1.0f, 1.6f, 0.55f, 0.72f, 1.0f});
  NoiseSource n(102);
  // Added after Shot's reverb, the click stays dry and close; the peak must then be set again.
  s.Mix(Synth::Click(n, 2600.0f, 0.006f), 0.032f, 0.08f);  // the bolt cycling
  s.NormalizePeak(-1.0f);
  return s;
}

SoundBuffer WeaponSounds::Shotgun() {
  SoundBuffer s = Shot({111, 0.06f, 5000.0f, 72.0f, 0.09f, 0.8f, 2.2f, 0.95f, 0.78f, 1.2f});
  NoiseSource n(112);
  // Two clicks 0.14 s apart with a faint scrape between them form the pump action, the second a
  // little higher and louder.
  s.Mix(Synth::Click(n, 1700.0f, 0.012f), 0.46f, 0.22f);
  s.Mix(Synth::NoiseBurst(n, 0.07f, 0.03f, T::BandPass, 2600.0f, 1.2f, 0.01f), 0.48f, 0.05f);
  s.Mix(Synth::Click(n, 2300.0f, 0.010f), 0.60f, 0.26f);
  s.NormalizePeak(-1.0f);
  return s;
}

SoundBuffer WeaponSounds::BoostedShotgun() {
  return Shot({121, 0.085f, 4500.0f, 55.0f, 0.13f, 0.9f, 3.0f, 1.1f, 0.82f, 1.3f});
}

SoundBuffer WeaponSounds::RocketShot() {
  NoiseSource n(131);
  SoundBuffer out = Shot({132, 0.04f, 3000.0f, 50.0f, 0.12f, 0.4f, 2.0f, 0.5f, 0.7f, 0.6f});
  // Shot returns at nearly full peak, so it is lowered to leave room for the motor.
  out.Scale(0.7f);
  // The motor: a rough hiss that fades and drops in pitch as the rocket flies off.
  SoundBuffer motor(R, 1, 1.4f);
  Biquad bp, crackle(T::LowPass, 30.0f, 0.7f, R);
  for (int i = 0; i < motor.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    if (i % 32 == 0) bp.Set(T::BandPass, 2600.0f * std::pow(0.35f, t / 1.4f), 0.6f, R);
    // Noise held below about 30 Hz wanders slowly; its absolute value makes the hiss surge
    // irregularly, with a factor that never drops under 0.6.
    const float rough = 0.6f + 2.5f * std::fabs(crackle.Process(n.White()));
    motor.at(i) = bp.Process(n.White()) * rough * std::min(1.0f, t / 0.03f) * Synth::Decay(t, 0.45f);
  }
  out.Mix(motor, 0.01f, 0.9f);
  Reverb::Apply(out, {0.7f, 0.5f, 0.15f, 0.3f});
  out.FadeOut(0.1f);
  out.NormalizePeak(-1.0f);
  return out;
}

SoundBuffer WeaponSounds::AirRocket() {
  NoiseSource n(141);
  SoundBuffer out(R, 1, 1.8f);
  out.Mix(Synth::Thump(160.0f, 60.0f, 0.01f, 0.08f, 0.5f), 0.0f, 0.7f);
  out.Mix(Synth::NoiseBurst(n, 0.1f, 0.012f, T::LowPass, 3000.0f, 0.7f), 0.0f, 0.7f);
  // One sweep climbs while the other falls and peaks later, so the sound seems to pass by.
  out.Mix(Synth::Whoosh(n, 1.7f, 700.0f, 3200.0f, 0.9f, 0.22f), 0.02f, 1.6f);
  out.Mix(Synth::Whoosh(n, 1.7f, 1800.0f, 900.0f, 0.5f, 0.35f), 0.05f, 1.0f);
  SoundBuffer rumble(R, 1, 1.6f);
  for (int i = 0; i < rumble.frames(); ++i) rumble.at(i) = n.Brown() * Synth::Decay(static_cast<float>(i) / R, 0.5f);
  Synth::Filter(rumble, T::LowPass, 300.0f, 0.7f);
  out.Mix(rumble, 0.0f, 1.5f);
  Synth::SoftClip(out, 1.5f);
  out.FadeOut(0.2f);
  out.NormalizePeak(-1.0f);
  return out;
}

SoundBuffer WeaponSounds::TankShot() {
  // Shot already carries its reverb; the rumble is added dry underneath to lengthen the low end.
  SoundBuffer out = Shot({151, 0.13f, 3500.0f, 36.0f, 0.32f, 0.7f, 3.2f, 2.2f, 0.9f, 1.5f});
  NoiseSource n(152);
  SoundBuffer rumble(R, 1, 2.2f);
  for (int i = 0; i < rumble.frames(); ++i) rumble.at(i) = n.Brown() * Synth::Decay(static_cast<float>(i) / R, 0.7f);
  Synth::Filter(rumble, T::LowPass, 220.0f, 0.7f);
  out.Mix(rumble, 0.0f, 0.8f);
  out.FadeOut(0.3f);
  out.NormalizePeak(-0.5f);
  return out;
}

SoundBuffer WeaponSounds::RopeCut() {
  NoiseSource n(161);
  SoundBuffer out(R, 1, 0.6f);
  out.Mix(Synth::Whoosh(n, 0.22f, 900.0f, 4200.0f, 1.4f, 0.07f), 0.0f, 1.0f);
  out.Mix(Synth::Click(n, 2500.0f, 0.008f), 0.07f, 0.5f);
  SoundBuffer twang = Pluck(n, 185.0f, 0.5f, 0.996f);
  Synth::Filter(twang, T::LowPass, 3000.0f, 0.7f);
  out.Mix(twang, 0.075f, 0.5f);
  out.FadeOut(0.08f);
  out.NormalizePeak(-2.0f);
  return out;
}

SoundBuffer WeaponSounds::Blaster() {
  NoiseSource n(171);
  SoundBuffer out(R, 1, 0.35f);
  float phase = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    const float hz = 260.0f + 2100.0f * std::exp(-t / 0.035f);
    phase += Synth::kTwoPi * hz * (1.0f + 0.04f * std::sin(Synth::kTwoPi * 45.0f * t)) / R;
    // tanh flattens the tripled sine into a near square in phase with it, adding odd harmonics.
    const float sq = std::tanh(3.0f * std::sin(phase));
    const float env = std::min(1.0f, t / 0.002f) * Synth::Decay(t, 0.07f);
    out.at(i) = (0.6f * std::sin(phase) + 0.4f * sq) * env + 0.05f * n.White() * Synth::Decay(t, 0.02f);
  }
  Synth::Echo(out, 0.085f, 0.3f, 4000.0f);
  out.FadeOut(0.03f);
  out.NormalizePeak(-2.0f);
  return out;
}

SoundBuffer WeaponSounds::LaserBeam() {
  NoiseSource n(181);
  SoundBuffer out(R, 1, 1.0f);
  Biquad lp(T::LowPass, 1800.0f, 0.9f, R), sizzle(T::BandPass, 5200.0f, 1.5f, R);
  float saw = 0.0f, whine = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    saw += 98.0f / R;
    // The wrap makes the sawtooth: 2 * saw - 1 relies on saw staying in 0 to 1. whine needs none
    // because sin is periodic.
    saw -= std::floor(saw);
    whine += (2960.0f + 60.0f * std::sin(Synth::kTwoPi * 6.0f * t)) / R;
    const float buzz = lp.Process(2.0f * saw - 1.0f);
    const float am = 0.75f + 0.25f * std::sin(Synth::kTwoPi * 15.0f * t);
    // About one sample in fifty gets ten times the gain of the rest, which turns steady hiss into
    // crackle.
    const float crack = sizzle.Process(n.White()) * (n.Range(0.0f, 1.0f) < 0.02f ? 6.0f : 0.6f);
    out.at(i) = (0.8f * buzz + 0.5f * std::sin(Synth::kTwoPi * 196.0f * t) + 0.18f * std::sin(Synth::kTwoPi * whine)) *
                    am +
                0.2f * crack;
  }
  Synth::SoftClip(out, 1.4f);
  out.FadeIn(0.005f);
  out.FadeOut(0.04f);
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer WeaponSounds::LaserImpact() {
  NoiseSource n(191);
  SoundBuffer out(R, 1, 0.55f);
  float phase = 0.0f;
  for (int i = 0; i < out.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    phase += Synth::kTwoPi * (180.0f + 1600.0f * std::exp(-t / 0.06f)) / R;
    // Multiplying two sines leaves their sum and difference: at the start 1780 and 733 Hz give
    // 2513 and 1047 Hz, an inharmonic ring that shifts as the pitch falls.
    const float ring = std::sin(phase) * std::sin(Synth::kTwoPi * 733.0f * t);
    out.at(i) = ring * std::min(1.0f, t / 0.001f) * Synth::Decay(t, 0.11f);
  }
  out.Mix(Synth::NoiseBurst(n, 0.5f, 0.1f, T::HighPass, 3000.0f, 0.7f), 0.0f, 0.5f);
  out.Mix(Synth::Thump(130.0f, 60.0f, 0.01f, 0.06f, 0.3f), 0.0f, 0.7f);
  Synth::SoftClip(out, 1.8f);
  out.FadeOut(0.05f);
  out.NormalizePeak(-1.5f);
  return out;
}

SoundBuffer WeaponSounds::Railgun() {
  NoiseSource n(201);
  SoundBuffer out(R, 1, 1.3f);
  SoundBuffer charge(R, 1, 0.26f);
  float phase = 0.0f;
  for (int i = 0; i < charge.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    // The pitch climbs by equal ratios from 300 to 2700 Hz, passing 900 Hz halfway.
    phase += Synth::kTwoPi * 300.0f * std::pow(9.0f, t / 0.26f) / R;
    charge.at(i) = std::sin(phase) * (t / 0.26f) * (t / 0.26f) * 0.5f;
  }
  out.Mix(charge, 0.0f);
  // Matches the charge length, so the discharge hits just as the swell peaks; the 0.26 in the loop
  // must change with it.
  const float at = 0.26f;
  out.Mix(Synth::NoiseBurst(n, 0.05f, 0.004f, T::HighPass, 1500.0f, 0.7f, 0.0001f), at, 1.2f);
  out.Mix(Synth::Thump(200.0f, 80.0f, 0.01f, 0.09f, 0.5f), at, 0.9f);
  out.Mix(Synth::Modes({{1720, 0.5f, 0.25f}, {2930, 0.35f, 0.2f}, {4310, 0.25f, 0.15f}}, 0.9f), at, 0.5f);
  SoundBuffer sizzle(R, 1, 0.9f);
  Biquad bp(T::BandPass, 5000.0f, 1.2f, R);
  for (int i = 0; i < sizzle.frames(); ++i) {
    const float t = static_cast<float>(i) / R;
    sizzle.at(i) = bp.Process(n.White()) * (n.Range(0.0f, 1.0f) < 0.05f ? 3.0f : 0.4f) * Synth::Decay(t, 0.25f);
  }
  out.Mix(sizzle, at + 0.01f, 0.5f);
  Synth::SoftClip(out, 1.6f);
  Reverb::Apply(out, {0.78f, 0.4f, 0.2f, 0.3f});
  out.FadeOut(0.1f);
  out.NormalizePeak(-1.0f);
  return out;
}

SoundBuffer WeaponSounds::Swing() {
  NoiseSource n(211);
  SoundBuffer out = Synth::Whoosh(n, 0.38f, 380.0f, 1500.0f, 1.1f, 0.15f);
  // The deeper whoosh peaks 20 ms later and adds weight under the main one.
  out.Mix(Synth::Whoosh(n, 0.38f, 220.0f, 700.0f, 0.8f, 0.17f), 0.0f, 0.6f);
  out.FadeOut(0.03f);
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer WeaponSounds::MagazineChange() {
  NoiseSource n(221);
  SoundBuffer out(R, 1, 0.7f);
  out.Mix(Synth::Click(n, 2200.0f, 0.010f), 0.0f, 0.7f);                                    // release
  out.Mix(Synth::NoiseBurst(n, 0.08f, 0.03f, T::BandPass, 1800.0f, 1.0f, 0.01f), 0.05f, 0.15f);  // sliding out
  out.Mix(Synth::Click(n, 1400.0f, 0.02f), 0.30f, 1.0f);                                    // new one in
  // The thump shares the click's start, so the two are heard as one heavy impact.
  out.Mix(Synth::Thump(320.0f, 180.0f, 0.005f, 0.02f, 0.1f), 0.30f, 0.5f);
  out.Mix(Synth::Click(n, 2700.0f, 0.009f), 0.48f, 0.8f);                                   // bolt
  out.Mix(Synth::Click(n, 1900.0f, 0.012f), 0.53f, 0.6f);
  Reverb::Apply(out, {0.5f, 0.6f, 0.08f, 0.1f});
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer WeaponSounds::PistolReload() {
  NoiseSource n(231);
  SoundBuffer out(R, 1, 0.9f);
  out.Mix(Synth::Click(n, 3000.0f, 0.006f), 0.0f, 0.5f);  // catch pressed
  out.Mix(Synth::NoiseBurst(n, 0.1f, 0.04f, T::BandPass, 2200.0f, 1.0f, 0.02f), 0.04f, 0.12f);
  out.Mix(Synth::Click(n, 1700.0f, 0.018f), 0.38f, 1.0f);  // magazine seated
  out.Mix(Synth::Thump(280.0f, 160.0f, 0.005f, 0.025f, 0.1f), 0.38f, 0.5f);
  out.Mix(Synth::Click(n, 2900.0f, 0.012f), 0.64f, 0.9f);  // slide released
  // A lower click 15 ms later thickens the slide's stop into a double knock.
  out.Mix(Synth::Click(n, 1250.0f, 0.02f), 0.655f, 0.6f);
  Reverb::Apply(out, {0.5f, 0.6f, 0.08f, 0.1f});
  out.NormalizePeak(-3.0f);
  return out;
}

SoundBuffer WeaponSounds::WeaponSelect() {
  NoiseSource n(241);
  SoundBuffer out(R, 1, 0.4f);
  out.Mix(Synth::Click(n, 2000.0f, 0.01f), 0.0f, 0.8f);
  out.Mix(Synth::NoiseBurst(n, 0.07f, 0.025f, T::BandPass, 3200.0f, 1.5f, 0.01f), 0.02f, 0.2f);
  out.Mix(Synth::Click(n, 2600.0f, 0.012f), 0.12f, 1.0f);
  // The reverb is applied once to the whole mix, so all layers share one small room.
  Reverb::Apply(out, {0.5f, 0.6f, 0.08f, 0.1f});
  out.NormalizePeak(-3.0f);
  return out;
}

}  // namespace content
