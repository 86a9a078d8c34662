#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

// The crosshair: white at the centre of the screen, red over the automatic aim's target, which it
// follows every frame the gunner holds one.
class CrosshairView {
 public:
  // Back to the screen centre (whole pixels), white. Nothing without the crosshair object.
  static void Reset(engine::SceneObject* crosshair, engine::Image* img);
  // Onto the main camera's screen point of `pos`, red. Without a main camera it only turns red.
  static void Move(engine::SceneObject* crosshair, engine::Image* img, const engine::Transform* pos);
};

}  // namespace game
