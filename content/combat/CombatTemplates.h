#pragma once

namespace engine {
class Engine;
}

namespace content {

// The combat templates under their pool keys: the muzzle flashes, the blaster and railgun shots,
// the impact sparks, the explosion, the smoke, the beam, the two projectiles, the three pickups
// and the floating text label.
class CombatTemplates {
 public:
  static void Register(engine::Engine& e);
  // Where the beam object keeps its visible part (line, muzzle and end glow).
  static constexpr const char* kBeamVisual = "BeamVisual";
  // The physics layer of projectiles: one no query of the game's looks at, so a blast or a shot
  // never meets a rocket in flight.
  static constexpr int kProjectileLayer = 5;
};

}  // namespace content
