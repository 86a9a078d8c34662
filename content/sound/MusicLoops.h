#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// Music for the "music" group: eight-bar loops that repeat without a seam.
class MusicLoops {
 public:
  static SoundBuffer CityTheme();  // driving, A minor, 120 BPM, stereo
  static SoundBuffer MenuTheme();  // calm, C major, 92 BPM, stereo
  static SoundBuffer CarRadio();   // upbeat, E minor, 128 BPM, mono through a small speaker
};

}  // namespace content
