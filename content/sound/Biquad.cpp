/*
 * Derives the five coefficients that Process applies to each sample and leaves the delay memory
 * alone, so a filter can be retuned in the middle of a sound.
 */
#include "content/sound/Biquad.h"

#include <algorithm>
#include <cmath>

namespace content {

void Biquad::Set(Type type, float hz, float q, int rate, float gainDb) {
  const float nyquistSafe = 0.45f * static_cast<float>(rate);
  // At 22050 Hz the ceiling is 9922.5 Hz. It keeps w below pi, so sw and alpha stay positive and
  // the filter stable.
  hz = std::clamp(hz, 10.0f, nyquistSafe);
  q = std::max(q, 0.05f);
  const float w = 2.0f * 3.14159265f * hz / static_cast<float>(rate);
  const float cw = std::cos(w), sw = std::sin(w);
  const float alpha = sw / (2.0f * q);
  float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (type) {
    case Type::LowPass:
      b0 = (1 - cw) / 2;
      b1 = 1 - cw;
      b2 = (1 - cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::HighPass:
      b0 = (1 + cw) / 2;
      b1 = -(1 + cw);
      b2 = (1 + cw) / 2;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      a0 = 1 + alpha;
      a1 = -2 * cw;
      a2 = 1 - alpha;
      break;
    case Type::Peak: {
      // Half the gain in dB, since the centre gets A * A: 4 dB gives A about 1.26 and a gain of
      // 1.58.
      const float A = std::pow(10.0f, gainDb / 40.0f);
      b0 = 1 + alpha * A;
      b1 = -2 * cw;
      b2 = 1 - alpha * A;
      a0 = 1 + alpha / A;
      a1 = -2 * cw;
      a2 = 1 - alpha / A;
      break;
    }
  }
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

}  // namespace content
