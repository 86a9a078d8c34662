#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderModule;

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

// The sun: a directional light shining along its object's +Z. The first enabled one lights the
// scene (unless RenderSettings names another) and casts the shadow map.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  glm::vec3 color{1.0f, 0.96f, 0.88f};  // sRGB
  float intensity = 1.0f;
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
