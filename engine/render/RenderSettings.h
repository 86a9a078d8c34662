#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Light;

// Scene-wide lighting and atmosphere. Colours are sRGB.
struct RenderSettings {
  // Hemisphere ambient: surfaces facing up get the sky colour, facing down the ground colour.
  glm::vec3 ambientSkyColor{0.58f, 0.66f, 0.78f};
  glm::vec3 ambientGroundColor{0.36f, 0.33f, 0.30f};
  float ambientIntensity = 1.0f;
  // Distance fog from fogStart x far clip to the camera's far clip, where it is solid, so the
  // view distance setting never shows a hard edge.
  bool fog = true;
  glm::vec3 fogColor{0.74f, 0.80f, 0.87f};
  float fogStart = 0.35f;
  // The sky fades from the fog colour at the horizon to this at the zenith.
  glm::vec3 skyColor{0.38f, 0.56f, 0.82f};
  // Shadows reach this far from the camera (and no further than the far clip).
  float shadowDistance = 70.0f;
  // The sun; empty: the first enabled directional light.
  Ref<Light> sun;
};

}  // namespace engine
