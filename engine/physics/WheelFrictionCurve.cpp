#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace engine {

namespace {
// Hermite ease between two points with flat tangents at both ends.
float Ease(float x0, float y0, float x1, float y1, float x) {
  if (x1 <= x0) return y1;
  float t = (x - x0) / (x1 - x0);
  float s = t * t * (3.0f - 2.0f * t);
  return y0 + (y1 - y0) * s;
}
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  if (!(s > 0.0f)) return 0.0f;
  if (s < extremumSlip) {
    // Rising part: steep at the origin (a tyre grips with little slip), flat at the extremum.
    float t = s / extremumSlip;
    return extremumValue * t * (2.0f - t);
  }
  if (s < asymptoteSlip) return Ease(extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, s);
  return asymptoteValue;
}

}  // namespace engine
