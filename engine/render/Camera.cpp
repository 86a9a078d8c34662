/*
 * Picks the main camera and converts between world points, viewport coordinates (0..1) and screen
 * pixels. World points pass through the view and projection matrices, then scale to pixels,
 * keeping view depth in z. Rays go back through the inverted combined matrix, while
 * ScreenToWorldPoint works from field of view and depth instead. Enabling and disabling registers
 * the camera with the render module and removes it.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderModule.h"

namespace engine {

Camera* Camera::main() {
  if (RenderModule* m = RenderModule::Current()) return m->mainCamera();
  // No render module (a bare test engine): look through the scene.
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : e->scene().FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    // Without an enabled camera tagged MainCamera, the first enabled one found is returned.
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight())); }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  glm::vec3 p = t->position();
  glm::quat q = t->rotation();
  return glm::lookAtLH(p, p + q * glm::vec3(0, 0, 1), q * glm::vec3(0, 1, 0));
}

glm::mat4 Camera::projectionMatrix() const {
  float n = std::max(1e-4f, nearClipPlane);
  // Keeps far beyond near, since equal planes would divide by zero in the projection.
  float f = std::max(n * 1.001f, farClipPlane);
  return glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), n, f);
}

Ray Camera::ViewportPointToRay(const glm::vec3& vp) const {
  glm::mat4 inv = glm::inverse(viewProjectionMatrix());
  glm::vec2 ndc(vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f);
  // Clip depth runs from -1 to 1 here, so a lies on the near plane and b on the far one; the ray
  // starts at a.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  return Ray{pa, glm::normalize(pb - pa)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& sp) const {
  return ViewportPointToRay({sp.x / static_cast<float>(pixelWidth()), sp.y / static_cast<float>(pixelHeight()), 0.0f});
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * view;
  // w is the view depth, so a point level with the camera cannot be divided and reports the
  // viewport centre.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, view.z};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Behind the camera z is negative and x and y come out mirrored, so check z before using them.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& sp) const {
  // Scale the view-space direction through the point so that its depth is z.
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  glm::vec2 ndc(sp.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f, sp.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f);
  // With a 90 degree field of view and z = 10, the top edge (ndc.y = 1) lands 10 units up.
  glm::vec3 view(ndc.x * tanHalf * aspect() * sp.z, ndc.y * tanHalf * sp.z, sp.z);
  return transform()->position() + transform()->rotation() * view;  // the camera's scale plays no part
}

void Camera::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
}

void Camera::OnDisable() {
  if (module_) module_->Remove(this);
}

}  // namespace engine
