/*
 * Ages a pooled label each frame and derives its height and alpha from that, with OnEnable
 * resetting the age and alpha for reuse.
 */
#include "game/ui/FloatingLabel.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void FloatingLabel::OnEnable() {
  age_ = 0.0f;
  text_ = gameObject()->GetComponentInChildren<engine::Text>(true);
  if (engine::Text* t = text_.get()) t->color.w = 1.0f;
}

void FloatingLabel::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  age_ += dt;
  // Canvas units, so the label rises as far on every screen size.
  float scale = 1.0f;
  if (auto* rt = gameObject()->GetComponent<engine::RectTransform>())
    if (engine::Canvas* c = rt->canvas()) scale = c->scaleFactor();
  transform()->SetPosition(transform()->position() + glm::vec3(0.0f, riseSpeed * scale * dt, 0.0f));
  // With the default times, an age of 1.75 s gives 1 - 0.75 / 1.5 = 0.5. A fadeTime of 0 or less
  // means no fade, and avoids dividing by zero.
  const float a = fadeTime > 0.0f ? 1.0f - std::clamp((age_ - fadeAfter) / fadeTime, 0.0f, 1.0f) : 1.0f;
  if (engine::Text* t = text_.get()) t->color.w = a;
}

}  // namespace game
