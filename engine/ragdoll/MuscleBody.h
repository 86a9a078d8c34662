#pragma once
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class RagdollController;

// The body of a muscle. It tells its controller before it leaves the world, so the Bullet joints
// that hold on to it go first (a muscle disabled or destroyed on its own never leaves a joint
// pointing at a body that is gone).
class MuscleBody : public Rigidbody {
 public:
  Ref<RagdollController> owner;
  int muscleIndex = -1;

  void OnDisable() override;
};

}  // namespace engine
