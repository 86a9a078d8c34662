#pragma once
#include <cstdint>
#include <string>

#include "content/sound/SoundBuffer.h"

namespace content {

// A small formant synthesiser that reads English spelling letter by letter: a buzzing glottis
// through three vocal-tract resonances, with noise for the consonants. Far from natural, but a
// shout still sounds like a shout when espeak-ng is not installed.
class FormantVoice {
 public:
  struct Params {
    float pitchHz = 120.0f;  // speaking pitch; a shout starts higher and falls
    float tempo = 1.0f;      // > 1 speaks faster
    float formantScale = 1.0f;  // > 1 for a smaller (younger, female) vocal tract
    uint32_t seed = 1;
  };
  static constexpr int kRate = 22050;

  static SoundBuffer Speak(const std::string& text, const Params& params);
};

}  // namespace content
