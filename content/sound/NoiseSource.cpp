#include "content/sound/NoiseSource.h"

namespace content {

float NoiseSource::Pink() {
  // Three one-pole stages spread over the band: a cheap, well-known pinking filter.
  const float w = White();
  p0_ = 0.99765f * p0_ + w * 0.0990460f;
  p1_ = 0.96300f * p1_ + w * 0.2965164f;
  p2_ = 0.57000f * p2_ + w * 1.0526913f;
  return (p0_ + p1_ + p2_ + w * 0.1848f) * 0.25f;
}

float NoiseSource::Brown() {
  brown_ = 0.995f * brown_ + White() * 0.06f;
  return brown_ * 1.6f;
}

}  // namespace content
