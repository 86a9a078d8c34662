#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace engine {

class RenderModule;

// Sprites born at a rate and in bursts, moving with a start speed under gravity, fading through a
// colour gradient over their lifetime. Simulated by the render module every frame, also headless,
// so game code and tests can ask whether it plays. With playOnAwake it restarts each time its
// object is activated, which is how pooled effects replay.
class ParticleSystem : public Component {
 public:
  enum class SimulationSpace { Local, World };
  enum class Shape { Cone, Sphere, Point };
  // A value drawn uniformly from [min, max] for every particle.
  struct Range {
    float min = 0.0f, max = 0.0f;
  };
  struct Burst {
    float time = 0.0f;  // seconds into each cycle of the duration
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
  };
  struct ColorKey {
    float time = 0.0f;  // 0 birth .. 1 death
    glm::vec4 color{1.0f};
  };
  struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    float age = 0.0f, lifetime = 1.0f, size = 1.0f;
    glm::vec4 color{1.0f};  // start colour; the gradient multiplies it
  };

  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  Range startLifetime{5.0f, 5.0f};
  Range startSpeed{5.0f, 5.0f};
  Range startSize{1.0f, 1.0f};
  glm::vec4 startColor{1.0f};
  // Multiplies the start colour over the lifetime; empty: constant.
  std::vector<ColorKey> colorOverLifetime;
  float sizeOverLifetime = 1.0f;  // size factor at death, linear from 1 at birth
  float gravityModifier = 0.0f;   // times (0, -9.81, 0)
  SimulationSpace simulationSpace = SimulationSpace::Local;
  float rateOverTime = 10.0f;  // particles per second
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  Shape shape = Shape::Cone;  // cones open along the object's +Z
  float shapeAngle = 25.0f;
  float shapeRadius = 1.0f;
  bool additive = false;  // glows (fire, sparks) rather than covers (smoke)
  uint32_t randomSeed = 0;  // 0: a seed of its own from the render module

  void Play();
  // Stops emitting; live particles run out (isPlaying stays true until the last dies) unless cleared.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Advances by dt seconds (the render module calls this every frame with the scaled frame time).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size of a particle now, and its position in the world.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  glm::vec3 WorldPositionOf(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  void EmitOne();
  void FireBursts(float from, float to);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;   // within the current cycle
  float delayLeft_ = 0.0f;
  float emitCarry_ = 0.0f;
  bool seeded_ = false;
  Random rng_;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
};

}  // namespace engine
