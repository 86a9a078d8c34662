#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderModule;

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

// A light on its object. Directional: the sun, shining along the object's +Z; the first enabled one
// lights the scene (unless RenderSettings names another) and casts the shadow map. Point: from the
// object's position in every direction, fading smoothly to nothing at `range`. Spot: a point light
// kept to a cone of `spotAngle` degrees around the object's +Z, soft over its outer fifth. Point and
// spot lights cast no shadows; the few nearest the camera that touch its view light each frame
// (FramePlan::kMaxLocalLights).
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  glm::vec3 color{1.0f, 0.96f, 0.88f};  // sRGB
  float intensity = 1.0f;
  float range = 10.0f;      // metres (point and spot)
  float spotAngle = 45.0f;  // degrees across the whole cone (spot)
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.85f;  // 1: black shadows; ambient light remains
  float shadowBias = 0.03f;      // metres towards the sun before a surface counts as shadowed
  float shadowNormalBias = 0.04f;  // metres along the surface normal

  glm::vec3 direction() const;  // where the light travels

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
};

}  // namespace engine
