#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// A small Schroeder room (parallel damped combs into series all-passes): the street and walls
// around a shot or a crash, and the hall of the music.
class Reverb {
 public:
  struct Settings {
    float room = 0.8f;  // comb feedback 0…0.98: the length of the tail
    float damp = 0.4f;  // how fast the highs die in the tail
    float wet = 0.25f;
    float tail = 1.0f;  // seconds added at the end for the tail to ring out
  };
  static void Apply(SoundBuffer& buffer, const Settings& settings);
};

}  // namespace content
