#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ragdoll/RagdollController.h"

namespace content {

// Runs the knock-over of the ragdoll test scene: the ragdolls follow the animation, go active at
// `hitAt`, and a tenth of a second later their weights drop to 0.2 and a blast of `force` hits
// their upper bodies from `side` metres along their forward axis (negative: from behind).
class RagdollTestDirector : public engine::Component {
 public:
  struct Victim {
    engine::Ref<engine::RagdollController> puppet;
    float side = 1.0f;
  };
  std::vector<Victim> victims;
  float hitAt = 1.0f;
  float force = 15000.0f;

  void Start() override;
};

}  // namespace content
