/*
 * Ties a graphic to its RectTransform and, while it is enabled, to the current UI module. Without
 * a module, joining and leaving do nothing.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  // Looked up on first use and again whenever the cached reference is empty.
  if (!rt_) rt_ = gameObject()->GetComponent<RectTransform>();
  return rt_.get();
}

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void Graphic::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

bool Graphic::HitTest(const glm::vec2& screen) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine
