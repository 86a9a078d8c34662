/*
 * Keeps a line's points in one vector and gives them out in world space on request. Enabling the
 * component adds it to the current render module, and disabling takes it out again.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  count = std::max(0, count);
  // Taken by value before the resize: points A, B resized to 4 become A, B, B, B.
  glm::vec3 fill = positions_.empty() ? glm::vec3(0.0f) : positions_.back();
  positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : glm::vec3(0.0f);
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
  glm::vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform()->TransformPoint(p);
}

void LineRenderer::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
}

void LineRenderer::OnDisable() {
  // Uses the recorded module, not Current(), which may differ by now or be null.
  if (module_) module_->Remove(this);
}

}  // namespace engine
