/*
 * Borrows a label from the pool, fills and places it, and books its return in the same call, so
 * the caller has nothing to hand back.
 */
#include "game/ui/FloatingText.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"
#include "game/core/UiTexts.h"

namespace game {

engine::SceneObject* FloatingText::Show(FacadeServices& f, engine::SceneObject* canvas, const glm::vec3& pos,
                                        const std::string& showT, float showTime) {
  engine::SceneObject* label = f.GetGameObject(ResoucePool::UItext);
  if (!label) return nullptr;
  if (canvas) label->transform()->SetParent(canvas->transform(), true);
  if (auto* t = label->GetComponentInChildren<engine::Text>(true)) t->text = UiTexts::Show(showT);
  if (engine::Camera* cam = engine::Camera::main()) {
    const glm::vec3 p = cam->WorldToScreenPoint(pos);
    // The point is projected once, so the label does not follow it when the camera moves later.
    label->transform()->SetPosition(glm::vec3(p.x, p.y, 0.0f));
  }
  // The label goes back after showTime, so the returned pointer should not be kept longer than
  // that.
  f.SetGameObject(label, nullptr, showTime);
  return label;
}

}  // namespace game
