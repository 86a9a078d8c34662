#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/anim/IKSolver.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;

// Turns a chain of spine bones so that an aiming object held by the character (a weapon's muzzle)
// points its axis at a target. The aiming object must hang below one of the animator's bone
// objects (usually a hand); nothing happens without it, without a target or at weight 0.
class AimIK : public IKSolver {
 public:
  Ref<SceneObject> aimTransform;     // the held object whose axis aims
  glm::vec3 axis{0.0f, 0.0f, 1.0f};  // in the aiming object's own space
  Ref<SceneObject> target;
  float weight = 1.0f;
  int iterations = 4;

  struct ChainBone {
    HumanBone bone;
    float weight;
  };
  // Root first; the last bone should have weight 1 so the aim converges.
  std::vector<ChainBone> bones{{HumanBone::Spine, 0.5f}, {HumanBone::Chest, 1.0f}};

  void SetAimTransform(Transform* t);

  void SolveIK(Animator& animator) override;
  int ikOrder() const override { return 0; }

  // Degrees between the aiming axis and the direction to the target after the last solve.
  float lastError() const { return lastError_; }

 private:
  float lastError_ = 0.0f;
};

}  // namespace engine
