#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace game {

// The shop's trigger zone: the shop buttons show while anything stands in it. A character brings
// several colliders (body, ragdoll parts), so the buttons go only when the last one has left; one
// that was switched off or destroyed inside (a pooled role, a wreck) no longer counts.
class ShopCollider : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> shopUi;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  int Inside();

 private:
  void Prune();
  std::vector<engine::Ref<engine::Collider>> inside_;
};

}  // namespace game
