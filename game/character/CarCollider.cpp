/*
 * Looks up the vehicle at Awake and hands it the contacts; while the reference is empty, each new
 * contact repeats the search.
 */
#include "game/character/CarCollider.h"

#include "engine/core/SceneObject.h"
#include "game/character/CarControllerBase.h"

namespace game {

void CarCollider::Awake() {
  if (!cc) cc = gameObject()->GetComponentInChildren<CarControllerBase>(true);
}

void CarCollider::OnCollisionEnter(const engine::Collision& col) {
  if (!cc) cc = gameObject()->GetComponentInChildren<CarControllerBase>(true);
  if (CarControllerBase* car = cc.get()) car->CarColliderAct(col);
}

}  // namespace game
