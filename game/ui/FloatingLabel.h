#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// The floating text's own motion: from where it was put, it rises and fades out over its life, and
// starts over each time the pool lends it again.
class FloatingLabel : public engine::Component {
 public:
  float riseSpeed = 60.0f;  // canvas units a second
  float fadeAfter = 1.0f;   // seconds fully shown
  float fadeTime = 1.5f;    // seconds to fade out after that

  float age() const { return age_; }
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float age_ = 0.0f;
  engine::Ref<engine::Text> text_;
};

}  // namespace game
