#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "game/character/AnimationBase.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;
class PlayerInfo;

// Copies the locomotion's animation state into the model's animator every frame, hands the
// animator's root motion back to the locomotion, and forwards the clips' events and the IK pass to
// the role.
class AnimationThirdPerson : public AnimationBase {
 public:
  AnimationThirdPerson();
  ~AnimationThirdPerson() override;

  engine::Ref<PlayerController> characterController;
  float turnSensitivity = 0.2f;
  float turnSpeed = 5.0f;
  float runCycleLegOffset = 0.2f;
  float animSpeedMultiplier = 1.0f;
  engine::Ref<engine::Animator> animator;
  glm::vec3 lastForward{0.0f, 0.0f, 1.0f};
  float deltaAngle = 0.0f;
  bool lastJump = false;
  engine::Ref<PlayerInfo> player;

  void OnUpdate() override;
  glm::vec3 GetPivotPoint() const override;
  bool animationGrounded() const override;

  void OnAnimatorMove() override;
  // The IK pass reaches the role (hands and feet on a vehicle's controls).
  void OnAnimatorIK(int layer) override;
  // Footsteps play here; the attack, reload and kick events go to the role.
  void OnAnimationEvent(const std::string& name, const std::string& param) override;

  // Footsteps played through the role's leg source (counted for tests and the dump).
  int footSounds = 0;

 protected:
  void StartSetup() override;
  void OnFootSound();

 private:
  bool stepsMade_ = false;  // the footstep clips were asked for together, at the first step
};

}  // namespace game
