#pragma once

namespace content {

// Second-order filter after the well-known audio-EQ cookbook formulas; coefficients may be reset
// between samples for sweeps.
class Biquad {
 public:
  enum class Type { LowPass, HighPass, BandPass, Peak };

  Biquad() = default;
  Biquad(Type type, float hz, float q, int rate, float gainDb = 0.0f) { Set(type, hz, q, rate, gainDb); }
  void Set(Type type, float hz, float q, int rate, float gainDb = 0.0f);
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }
  void Reset() { z1_ = z2_ = 0.0f; }

 private:
  float b0_ = 1.0f, b1_ = 0.0f, b2_ = 0.0f, a1_ = 0.0f, a2_ = 0.0f;
  float z1_ = 0.0f, z2_ = 0.0f;
};

}  // namespace content
