#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;

// Base of the IK components that sit next to an animator (aim, full body). The animator runs
// them after its own limb goals, lowest ikOrder first, and writes the bones afterwards.
class IKSolver : public Component {
 public:
  // Edits the animator's model-space pose.
  virtual void SolveIK(Animator& animator) = 0;
  virtual int ikOrder() const { return 0; }

  void OnEnable() override;
  void OnDisable() override;

  Animator* animator() const { return animator_.get(); }

 private:
  friend class Animator;
  Ref<Animator> animator_;
};

}  // namespace engine
