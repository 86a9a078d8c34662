#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// Chimes and stings of the interface.
class UiSounds {
 public:
  static SoundBuffer Heal();           // health pickup, mission point, level-up
  static SoundBuffer Pickup();         // ammunition, purchase, money: coins
  static SoundBuffer MenuChange();     // a soft blip
  static SoundBuffer MissionAccepted();
  static SoundBuffer MissionComplete();
  static SoundBuffer Death();
};

}  // namespace content
