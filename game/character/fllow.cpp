#include "game/character/fllow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void fllow::LateUpdate() {
  ftime += engine::Time::deltaTime();
  if (ftime <= 1.0f) return;
  ftime = 0.0f;
  engine::SceneObject* target = fllowTag.get();
  if (!target) return;
  // Off and on again, so whatever rides on the object (trails, triggers) restarts at the new place.
  gameObject()->SetActive(false);
  transform()->SetPosition(target->transform()->position());
  gameObject()->SetActive(true);
}

}  // namespace game
