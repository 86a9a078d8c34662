#pragma once
#include <cstdint>

#include "content/sound/SoundBuffer.h"

namespace content {

// Hits on bodies, cars crashing, cars against walls, explosions.
class ImpactSounds {
 public:
  static SoundBuffer BulletHitBody();
  static SoundBuffer Punch();
  static SoundBuffer KnifeHit();
  static SoundBuffer HeavyHit();
  // Car against car, impact level 0 (a scrape) to 3 (a wreck); the seed varies two of a level.
  static SoundBuffer CarCrash(int level, uint32_t seed);
  // Car against scenery, impact level 0 to 3.
  static SoundBuffer WallHit(int level);
  // A shell or rocket; `size` 1, a car's fuel tank about 1.5.
  static SoundBuffer Explosion(float size, uint32_t seed);
};

}  // namespace content
