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
  // Skinned renderers (characters) cast shadows only this close to the camera: further off a
  // figure is some 25 pixels tall at 720 lines and its shadow is not missed, while a crowd's
  // shadows cost the shadow map every one of their triangles. 0: characters cast none.
  float characterShadowDistance = 40.0f;
  // Renderers sharing mesh and material draw in one call, skinned ones too (each instance with its
  // own bones). Off, every skinned renderer is its own draw call: for comparing the two.
  bool instanceSkinnedMeshes = true;
  // Point and spot lights light the scene; off, only the sun and the ambient do (to compare).
  bool localLights = true;
  // The sun; empty: the first enabled directional light.
  Ref<Light> sun;
};

}  // namespace engine
