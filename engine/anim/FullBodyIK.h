#pragma once
#include <glm/glm.hpp>

#include "engine/anim/HumanBone.h"
#include "engine/anim/IKSolver.h"

namespace engine {

class Transform;

// One handle of the full-body solver. positionOffset (world space) is consumed by each solve,
// so callers add to it every frame; position with positionWeight pulls the bone to a point.
struct IKEffector {
  HumanBone role;
  Transform* bone = nullptr;  // the bone object, once the solver has run or been enabled
  glm::vec3 positionOffset{0.0f};
  glm::vec3 position{0.0f};
  float positionWeight = 0.0f;
};

// A light full-body solver: the body effector moves the hips with the feet kept planted, the
// shoulder effectors lean the chest, the hand and foot effectors reach with two-bone IK.
class FullBodyIK : public IKSolver {
 public:
  IKEffector body{HumanBone::Hips};
  IKEffector leftShoulder{HumanBone::LeftUpperArm};
  IKEffector rightShoulder{HumanBone::RightUpperArm};
  IKEffector leftHand{HumanBone::LeftHand};
  IKEffector rightHand{HumanBone::RightHand};
  IKEffector leftFoot{HumanBone::LeftFoot};
  IKEffector rightFoot{HumanBone::RightFoot};
  float weight = 1.0f;

  void OnEnable() override;
  void SolveIK(Animator& animator) override;
  int ikOrder() const override { return 10; }

 private:
  void FindBones(Animator& animator);
};

}  // namespace engine
