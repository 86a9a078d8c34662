#pragma once
#include "engine/core/Ref.h"
#include "game/character/AnimationThirdPerson.h"

namespace engine {
class FullBodyIK;
struct IKEffector;
}  // namespace engine

namespace game {

// The driver for models with a full-body solver: when the character tilts (a wall run), the upper
// body leans back towards world up so the run reads as a lean, not a fall.
class AnimationThirdPersonIK : public AnimationThirdPerson {
 public:
  engine::Ref<engine::FullBodyIK> ik;

 protected:
  void StartSetup() override;
  void AfterFrame() override;

 private:
  void RotateEffector(engine::IKEffector& effector, const glm::quat& rotation, float mlp);
};

}  // namespace game
