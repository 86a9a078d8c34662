#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class RenderModule;

// A perspective view from its object's pose, looking along +Z with +Y up. Screen points are pixels
// with the origin at the bottom left and y up; their z is the distance in front of the camera.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;  // the game's view distance; fog ends here
  // Among several cameras the lowest depth draws first; the main camera wins ties.
  float depth = 0.0f;

  // The enabled camera on an object tagged "MainCamera", else the first enabled camera; null when
  // there is none.
  static Camera* main();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::mat4 worldToCameraMatrix() const;  // the view matrix, left-handed
  glm::mat4 projectionMatrix() const;     // left-handed, GL depth range -1..1
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // The ray from the near plane through a screen point (its z is ignored).
  Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
  Ray ViewportPointToRay(const glm::vec3& viewportPoint) const;
  // x, y in pixels; z = distance along the view direction (negative behind the camera).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // x, y in 0..1 of the screen; z as above.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at a screen point, z metres in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
};

}  // namespace engine
