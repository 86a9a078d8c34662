#include "game/ui/ShopCollider.h"

namespace game {

void ShopCollider::OnTriggerEnter(engine::Collider* other) {
  inside_.insert(other);
  if (engine::SceneObject* ui = shopUi.get()) ui->SetActive(true);
}

void ShopCollider::OnTriggerExit(engine::Collider* other) {
  inside_.erase(other);
  if (!inside_.empty()) return;
  if (engine::SceneObject* ui = shopUi.get()) ui->SetActive(false);
}

}  // namespace game
