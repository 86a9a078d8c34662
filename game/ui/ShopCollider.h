#pragma once
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Collider;
}

namespace game {

// The shop's trigger zone: the shop buttons show while anything stands in it. A character brings
// several colliders (body, ragdoll parts), so the buttons go only when the last one has left.
class ShopCollider : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> shopUi;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  int Inside() const { return static_cast<int>(inside_.size()); }

 private:
  std::set<engine::Collider*> inside_;
};

}  // namespace game
