/*
 * Turns spelling into sound in two passes. PhoneOf first consumes the text one or two letters at a
 * time and yields a phone with a length, three formants, voicing and noise levels. Speak then
 * walks the phones and makes the samples, sliding levels and formants towards each phone's targets
 * instead of jumping. Filters, phase and levels live across the whole line, so one phone runs into
 * the next.
 */
#include "content/sound/FormantVoice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "content/sound/Biquad.h"
#include "content/sound/NoiseSource.h"

namespace content {
namespace {

using T = Biquad::Type;

struct Phone {
  float dur;           // seconds at tempo 1
  float f1, f2, f3;    // formants, Hz
  float voice;         // voicing level
  float noise;         // frication level
  float noiseHz;       // centre of the frication
  bool silentStart;    // a stop closure before the burst
};

// Vowels by their usual English formants; consonants by manner.
bool PhoneOf(const std::string& s, size_t& i, Phone& p) {
  auto at = [&](size_t k) { return k < s.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(s[k]))) : '\0'; };
  const char c = at(i), d = at(i + 1);
  auto two = [&](char a, char b) { return c == a && d == b; };
  // Pairs are tried before single letters and take two characters: "sheep" becomes sh, ee, p.
  if (two('e', 'e') || two('e', 'a')) { i += 2; p = {0.16f, 280, 2250, 2900, 1, 0, 0, false}; return true; }
  if (two('o', 'o') || two('o', 'u')) { i += 2; p = {0.16f, 320, 900, 2300, 1, 0, 0, false}; return true; }
  if (two('a', 'y') || two('e', 'y') || two('e', 'i')) { i += 2; p = {0.18f, 480, 1900, 2500, 1, 0, 0, false}; return true; }
  if (two('s', 'h')) { i += 2; p = {0.12f, 300, 1700, 2500, 0, 0.8f, 2800, false}; return true; }
  if (two('t', 'h')) { i += 2; p = {0.08f, 300, 1400, 2500, 0.3f, 0.4f, 5000, false}; return true; }
  if (two('c', 'k')) { i += 2; p = {0.07f, 300, 1800, 2500, 0, 0.7f, 2000, true}; return true; }
  // Silent, with length 0: Speak drops such phones.
  if (two('g', 'h')) { i += 2; p = {0.0f, 0, 0, 0, 0, 0, 0, false}; return true; }
  // From here i is one past c, so the letter before c is at i - 2 and the one before that at i -
  // 3.
  ++i;
  // A final "e" after a consonant is silent ("freeze", "hole").
  const bool wordEnd = !std::isalpha(static_cast<unsigned char>(d));
  // In "hole" i is 4, s[1] is a letter and s[2] is no vowel, so the e is dropped. "he" at the
  // start of a text has i = 2 and keeps its vowel.
  if (c == 'e' && wordEnd && i >= 3 && std::isalpha(static_cast<unsigned char>(s[i - 3])) &&
      !std::strchr("aeiou", at(i - 2))) {
    p = {0.0f, 0, 0, 0, 0, 0, 0, false};
    return true;
  }
  switch (c) {
    case 'a': p = {0.15f, 730, 1150, 2450, 1, 0, 0, false}; return true;
    case 'e': p = {0.13f, 530, 1840, 2480, 1, 0, 0, false}; return true;
    case 'i': p = {0.12f, 400, 2000, 2550, 1, 0, 0, false}; return true;
    case 'o': p = {0.15f, 570, 850, 2400, 1, 0, 0, false}; return true;
    case 'u': p = {0.13f, 520, 1150, 2350, 1, 0, 0, false}; return true;
    case 'y': p = {0.08f, 280, 2250, 2900, 0.9f, 0, 0, false}; return true;
    case 'w': p = {0.07f, 300, 650, 2150, 0.9f, 0, 0, false}; return true;
    case 'r': p = {0.07f, 420, 1300, 1650, 0.9f, 0, 0, false}; return true;
    case 'l': p = {0.07f, 360, 1250, 2700, 0.9f, 0, 0, false}; return true;
    case 'm': p = {0.08f, 260, 1100, 2300, 0.55f, 0, 0, false}; return true;
    case 'n': p = {0.07f, 260, 1500, 2500, 0.55f, 0, 0, false}; return true;
    case 'p': p = {0.07f, 300, 900, 2300, 0, 0.6f, 900, true}; return true;
    case 't': p = {0.07f, 300, 1700, 2600, 0, 0.8f, 4200, true}; return true;
    case 'k': case 'c': case 'q': p = {0.07f, 300, 1800, 2500, 0, 0.7f, 2000, true}; return true;
    case 'b': p = {0.06f, 250, 900, 2300, 0.5f, 0.3f, 800, true}; return true;
    case 'd': p = {0.06f, 250, 1700, 2600, 0.5f, 0.35f, 3500, true}; return true;
    case 'g': p = {0.06f, 250, 1800, 2500, 0.5f, 0.3f, 1900, true}; return true;
    case 's': p = {0.12f, 300, 1700, 2600, 0, 0.8f, 6000, false}; return true;
    case 'z': p = {0.1f, 300, 1700, 2600, 0.5f, 0.5f, 5500, false}; return true;
    case 'f': p = {0.1f, 300, 1400, 2500, 0, 0.4f, 4500, false}; return true;
    case 'v': p = {0.08f, 300, 1400, 2500, 0.5f, 0.3f, 4000, false}; return true;
    case 'h': p = {0.07f, 600, 1400, 2500, 0, 0.5f, 1500, false}; return true;
    case 'j': p = {0.1f, 300, 2000, 2600, 0.4f, 0.6f, 3000, true}; return true;
    case 'x': p = {0.12f, 300, 1800, 2600, 0, 0.8f, 5000, true}; return true;
    case ' ': case ',': p = {0.07f, 500, 1500, 2500, 0, 0, 0, false}; return true;
    default: return false;  // punctuation and anything else: nothing
  }
}

}  // namespace

SoundBuffer FormantVoice::Speak(const std::string& text, const Params& params) {
  std::vector<Phone> phones;
  // PhoneOf moves i on by one or two even when it returns false, which is what ends this loop.
  for (size_t i = 0; i < text.size();) {
    Phone p;
    if (PhoneOf(text, i, p) && p.dur > 0.0f) phones.push_back(p);
  }
  float total = 0.05f;
  for (auto& p : phones) total += p.dur / params.tempo;
  SoundBuffer out(kRate, 1, total + 0.1f);
  NoiseSource n(params.seed);
  Biquad f1, f2, f3, fric;
  float phase = 0.0f, voice = 0.0f, noise = 0.0f;
  float cf1 = 500, cf2 = 1500, cf3 = 2500;
  Biquad tilt(T::LowPass, 1200.0f, 0.5f, kRate);

  float t0 = 0.05f;
  for (const Phone& p : phones) {
    const float dur = p.dur / params.tempo;
    const int a = static_cast<int>(t0 * kRate), b = static_cast<int>((t0 + dur) * kRate);
    // A stop is silent for its first two fifths: a t at tempo 1 lasts 70 ms, 28 of them closed.
    const int closure = p.silentStart ? (a + (b - a) * 2 / 5) : a;
    for (int i = a; i < b && i < out.frames(); ++i) {
      // u runs over the whole line, not the phone. With a 120 Hz voice the pitch starts near 144
      // Hz, peaks near 178 at u = 0.2 and sinks towards 102.
      const float u = static_cast<float>(i) / static_cast<float>(out.frames());
      // A shout: up fast, then a long fall.
      const float pitch = params.pitchHz * (1.2f + 0.35f * std::sin(3.14159f * std::min(1.0f, u * 2.5f)) - 0.35f * u);
      const bool inClosure = i < closure;
      const float targetVoice = inClosure ? 0.0f : p.voice;
      // The burst keeps its full noise for 25 ms after the closure, then falls to 30 %.
      const float targetNoise = inClosure ? 0.0f : p.noise * (p.silentStart && i > closure + kRate / 40 ? 0.3f : 1.0f);
      // Levels close in on their targets step by step: voicing with a time constant of 250
      // samples, about 11 ms, noise with 50, about 2 ms, so bursts stay crisp.
      voice += (targetVoice - voice) * 0.004f;
      noise += (targetNoise - noise) * 0.02f;
      if (i % 32 == 0) {
        const float k = 0.08f;  // glide between phones
        cf1 += (p.f1 * params.formantScale - cf1) * k;
        cf2 += (p.f2 * params.formantScale - cf2) * k;
        cf3 += (p.f3 * params.formantScale - cf3) * k;
        // Q is centre over bandwidth, so the three bands stay 80, 100 and 140 Hz wide wherever
        // they move.
        f1.Set(T::BandPass, cf1, cf1 / 80.0f, kRate);
        f2.Set(T::BandPass, cf2, cf2 / 100.0f, kRate);
        f3.Set(T::BandPass, cf3, cf3 / 140.0f, kRate);
        // A phone without noise has noiseHz 0; keeping the old tuning lets the last hiss die away
        // in its own colour.
        if (p.noise > 0.0f) fric.Set(T::BandPass, p.noiseHz, 1.2f, kRate);
      }
      phase += pitch / kRate;
      phase -= std::floor(phase);
      // The first 60 % of each cycle is a half sine, the rest a flat -0.3; a little noise adds
      // breath.
      const float glottis = tilt.Process(phase < 0.6f ? std::sin(3.14159f * phase / 0.6f) : -0.3f) + 0.04f * n.White();
      const float src = glottis * voice;
      const float vocal = f1.Process(src) * 1.0f + f2.Process(src) * 0.6f + f3.Process(src) * 0.3f;
      out.at(i) += 4.0f * vocal + 0.22f * noise * fric.Process(n.White());
    }
    t0 += dur;
  }
  return out;
}

}  // namespace content
