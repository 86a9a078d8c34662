#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// Hops its object onto a target once a second (markers that should stay near something without
// riding along every frame).
class fllow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> fllowTag;
  float ftime = 0.0f;

  void LateUpdate() override;
};

}  // namespace game
