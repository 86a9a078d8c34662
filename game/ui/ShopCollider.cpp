/*
 * Keeps a list of the colliders now inside the trigger and switches shopUi on at an enter, off
 * when an exit leaves the list empty.
 */
#include "game/ui/ShopCollider.h"

#include <algorithm>

namespace game {

void ShopCollider::Prune() {
  inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                               [](const engine::Ref<engine::Collider>& c) {
                                 return !c || !c->gameObject()->activeInHierarchy();
                               }),
                inside_.end());
}

int ShopCollider::Inside() {
  Prune();
  return static_cast<int>(inside_.size());
}

void ShopCollider::OnTriggerEnter(engine::Collider* other) {
  Prune();
  // Listed once, so a repeated enter does not raise the count that Inside() returns.
  if (other && std::find(inside_.begin(), inside_.end(), engine::Ref<engine::Collider>(other)) == inside_.end())
    inside_.push_back(other);
  if (engine::SceneObject* ui = shopUi.get()) ui->SetActive(true);
}

void ShopCollider::OnTriggerExit(engine::Collider* other) {
  // With two colliders inside, the first exit leaves one and the buttons stay; the second hides
  // them.
  inside_.erase(std::remove(inside_.begin(), inside_.end(), engine::Ref<engine::Collider>(other)), inside_.end());
  Prune();
  if (!inside_.empty()) return;
  if (engine::SceneObject* ui = shopUi.get()) ui->SetActive(false);
}

}  // namespace game
