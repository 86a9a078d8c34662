#pragma once

namespace engine {

// Tyre slip -> force factor: rises from (0, 0) to the extremum, eases to the asymptote, flat after.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Factor for |slip| (stiffness not applied).
  float Evaluate(float slip) const;
};

}  // namespace engine
