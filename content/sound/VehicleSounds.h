#pragma once
#include "content/sound/SoundBuffer.h"

namespace content {

// Engines, tyres, horns and the siren. The loops repeat without a seam at any pitch.
class VehicleSounds {
 public:
  enum class Engine { Sedan, Sport, Diesel, Bike };

  static SoundBuffer EngineLoop(Engine kind);
  static SoundBuffer HelicopterLoop();
  static SoundBuffer Skid();
  // 0: a car's two-tone horn, 1: a double honk, 2: a truck's air horn.
  static SoundBuffer Horn(int variant);
  static SoundBuffer Siren();
};

}  // namespace content
