#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// Footsteps and the breath of a sprinter who has run out of power.
class FootSounds {
 public:
  // Four different steps of a boot on pavement, 0…3.
  static SoundBuffer Boot(int variant);
  static SoundBuffer Breath();
};

}  // namespace content
