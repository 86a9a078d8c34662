/*
 * Enabling hands the light to the current RenderModule, if there is one; disabling removes it
 * through module_, when set.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

glm::vec3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
}

void Light::OnDisable() {
  if (module_) module_->Remove(this);
}

}  // namespace engine
