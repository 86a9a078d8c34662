/*
 * Moves and tints the crosshair without keeping any state, so the last call's place and colour
 * stay until the next one.
 */
#include "game/ui/CrosshairView.h"

#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

namespace game {

void CrosshairView::Reset(engine::SceneObject* crosshair, engine::Image* img) {
  // The halves are integer divisions: a width of 1365 gives x = 682.
  if (crosshair)
    crosshair->transform()->SetPosition(
        glm::vec3(static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2), 0.0f));
  if (img) img->color = glm::vec4(1.0f);
}

void CrosshairView::Move(engine::SceneObject* crosshair, engine::Image* img, const engine::Transform* pos) {
  if (img) img->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  if (!crosshair || !pos) return;
  if (engine::Camera* cam = engine::Camera::main()) {
    const glm::vec3 p = cam->WorldToScreenPoint(pos->position());
    // The projected depth is dropped, leaving z at 0 as in Reset.
    crosshair->transform()->SetPosition(glm::vec3(p.x, p.y, 0.0f));
  }
}

}  // namespace game
