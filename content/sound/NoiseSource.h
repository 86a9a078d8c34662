#pragma once
#include <cstdint>

#include "engine/core/Random.h"

namespace content {

// Seeded noise, so a sound renders the same on every machine and every run.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : rng_(seed) {}
  // Uniform in −1…1.
  float White() { return rng_.Range(-1.0f, 1.0f); }
  // −3 dB per octave.
  float Pink();
  // −6 dB per octave (leaky integral of white), roughly −1…1.
  float Brown();
  float Range(float a, float b) { return rng_.Range(a, b); }
  int Range(int a, int b) { return rng_.Range(a, b); }

 private:
  engine::Random rng_;
  float p0_ = 0, p1_ = 0, p2_ = 0, brown_ = 0;
};

}  // namespace content
