/*
 * Adjusts an already animated pose so that hips, shoulders, hands and feet follow their effectors.
 * SolveIK works in model space from the root outwards: hips, then chest, then the four limbs,
 * because a later step starts from where the earlier ones left the body. Foot positions are read
 * before the hips move, so the legs can reach back to them. Offsets are spent by each call, even
 * one that solves nothing.
 */
#include "engine/anim/FullBodyIK.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

void FullBodyIK::OnEnable() {
  IKSolver::OnEnable();
  if (Animator* a = animator()) FindBones(*a);
}

void FullBodyIK::FindBones(Animator& a) {
  for (IKEffector* e : {&body, &leftShoulder, &rightShoulder, &leftHand, &rightHand, &leftFoot, &rightFoot})
    e->bone = a.GetBoneTransform(e->role);
}

void FullBodyIK::SolveIK(Animator& a) {
  FindBones(a);
  IKEffector* all[] = {&body, &leftShoulder, &rightShoulder, &leftHand, &rightHand, &leftFoot, &rightFoot};
  const float w = std::clamp(weight, 0.0f, 1.0f);
  const Skeleton* sk = a.avatar();
  if (!sk || w <= 0.0f) {
    // Offsets are dropped here too; otherwise they would pile up while the weight is 0 and jump in
    // when it returns.
    for (IKEffector* e : all) e->positionOffset = glm::vec3(0.0f);
    return;
  }
  SkeletonPose& pose = a.mutablePose();
  const glm::mat4 toModel = glm::inverse(a.transform()->localToWorldMatrix());
  auto vec = [&](const glm::vec3& v) { return glm::vec3(toModel * glm::vec4(v, 0.0f)); };
  auto point = [&](const glm::vec3& p) { return glm::vec3(toModel * glm::vec4(p, 1.0f)); };
  auto idx = [&](HumanBone b) { return sk->humanBone(b); };
  auto pull = [&](const IKEffector& e, glm::vec3 from) {
    // The offset is applied first and the pull runs from that point: with both weights at 1 the
    // result is e.position whatever the offset, and with positionWeight at 0.5 it is halfway
    // there.
    glm::vec3 to = from + vec(e.positionOffset) * w;
    float pw = std::clamp(e.positionWeight, 0.0f, 1.0f) * w;
    if (pw > 0.0f) to += (point(e.position) - to) * pw;
    return to;
  };

  int hips = idx(HumanBone::Hips), chest = idx(HumanBone::Chest);
  int lf = idx(HumanBone::LeftFoot), rf = idx(HumanBone::RightFoot);
  glm::vec3 plantedL = lf >= 0 ? pose.model(lf).position : glm::vec3(0.0f);
  glm::vec3 plantedR = rf >= 0 ? pose.model(rf).position : glm::vec3(0.0f);

  if (hips >= 0) {
    glm::vec3 h = pose.model(hips).position;
    glm::vec3 moved = pull(body, h);
    if (moved != h) pose.SetModelPosition(hips, moved);
  }
  int ls = idx(HumanBone::LeftUpperArm), rs = idx(HumanBone::RightUpperArm);
  if (chest >= 0 && ls >= 0 && rs >= 0) {
    // Lean the chest so the point between the shoulders heads for where the effectors want it,
    // then twist it so the line across the shoulders does too.
    glm::vec3 c = pose.model(chest).position;
    glm::vec3 l = pose.model(ls).position, r = pose.model(rs).position;
    glm::vec3 l1 = pull(leftShoulder, l), r1 = pull(rightShoulder, r);
    if (l1 != l || r1 != r) {
      glm::quat lean = Mathf::FromToRotation((l + r) * 0.5f - c, (l1 + r1) * 0.5f - c);
      // The twist is measured from the shoulder line as the lean leaves it, so lean must be the
      // right-hand factor below, the one applied first.
      glm::quat twist = Mathf::FromToRotation(lean * (r - l), r1 - l1);
      pose.RotateModel(chest, glm::normalize(twist * lean));
    }
  }
  struct LimbEnd {
    IKEffector* e;
    HumanBone upper, mid, end;
    const glm::vec3* planted;
  };
  const LimbEnd limbs[] = {
      {&leftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, nullptr},
      {&rightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, nullptr},
      {&leftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, &plantedL},
      {&rightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, &plantedR},
  };
  for (const LimbEnd& l : limbs) {
    int u = idx(l.upper), m = idx(l.mid), e = idx(l.end);
    if (u < 0 || m < 0 || e < 0) continue;
    // Hands ride with the body; feet stay where the animation put them.
    glm::vec3 from = l.planted ? *l.planted : pose.model(e).position;
    glm::vec3 to = pull(*l.e, from);
    // Compared with the bone's present position, not with from: a foot without effector input
    // still needs solving once the hips have moved.
    if (glm::length(to - pose.model(e).position) < 1e-6f) continue;
    TwoBoneIK::Goal g;
    g.position = to;
    g.positionWeight = 1.0f;
    bool leg = l.planted != nullptr;
    int frame = leg ? hips : chest;
    glm::quat fr = frame >= 0 ? pose.model(frame).rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The direction turns with the body: legs use the hips' +Z axis, arms the chest's -Z.
    TwoBoneIK::Solve(pose, u, m, e, g, fr * glm::vec3(0.0f, 0.0f, leg ? 1.0f : -1.0f));
  }
  for (IKEffector* e : all) e->positionOffset = glm::vec3(0.0f);
}

}  // namespace engine
