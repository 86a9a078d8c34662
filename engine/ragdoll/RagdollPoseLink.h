#pragma once
#include "engine/anim/IKSolver.h"
#include "engine/core/Ref.h"

namespace engine {

class RagdollController;

// Sits next to the animator a ragdoll follows and hands it the finished pose of every animation
// pass: the controller reads its targets there and, while simulating, writes the bodies back into
// the pose before the bones and skinning see it. Runs after every other IK solver.
class RagdollPoseLink : public IKSolver {
 public:
  static constexpr int kOrder = 1000;

  Ref<RagdollController> controller;

  void SolveIK(Animator& animator) override;
  int ikOrder() const override { return kOrder; }
};

}  // namespace engine
