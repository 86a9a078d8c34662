#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/UpdateOrder.h"

namespace game {

class TouchItem;

// The scene's touch router, one per scene: every frame it hands each finger to the first
// touchable display object under it (a physics pick first, then a UI pick). It also quits the
// game on the back key (escape on the desktop), at once.
class DoubleTouchManager : public engine::Component {
 public:
  uint32_t layer = 0;  // layers the physics pick hits; set in the scene
  static engine::Ref<DoubleTouchManager> intance;

  // Routes before the items take their own frame step, so a touch and its bookkeeping share a frame.
  DoubleTouchManager() { order = engine::UpdateOrder::kInput; }

  engine::Ref<TouchItem> _mouseObj;  // the item the mouse holds; nothing in the game sets it

  static DoubleTouchManager* GetIntance() { return intance.get(); }
  // Forgets the single instance, so tests in one process start clean.
  static void ResetShared() { intance.reset(); }

  TouchItem* MouseObj() const;
  void SetMouseObj(TouchItem* item);

  // The item whose collider a ray from the main camera through the screen point hits first
  // (within `layer`); null with no camera, no hit, or a hit on an object that is no item.
  TouchItem* RayDetection(const glm::vec2& pos) const;
  // The item of the topmost UI element under the screen point, or null.
  TouchItem* UiPick(const glm::vec2& pos) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
