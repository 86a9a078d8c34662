/*
 * Solves a limb in two turns: the middle joint bends until the end lies at the right distance from
 * the upper joint, then the upper joint swings the end onto the target. The end rotation comes
 * last, since both turns carry the end along.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonPose.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}
}  // namespace

void TwoBoneIK::Solve(SkeletonPose& pose, int upper, int mid, int end, const Goal& goal, const glm::vec3& bendHint) {
  const float wp = std::clamp(goal.positionWeight, 0.0f, 1.0f);
  const float wr = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
  if (wp > 0.0f) {
    glm::vec3 a = pose.model(upper).position;
    glm::vec3 b = pose.model(mid).position;
    glm::vec3 c = pose.model(end).position;
    // A partial weight moves the target, not the angles: at 0.5 the end aims halfway to the goal.
    glm::vec3 t = c + (goal.position - c) * wp;
    float lab = glm::length(b - a), lbc = glm::length(c - b);
    if (lab > 1e-6f && lbc > 1e-6f) {
      const float eps = 1e-4f * (lab + lbc);
      // Stops just short of fully straight or folded: bones of length 1 and 1 give a range of
      // 0.0002 to 1.9998.
      float lat = std::clamp(glm::length(t - a), std::fabs(lab - lbc) + eps, lab + lbc - eps);

      // The plane the limb bends in: its current bend, or the hint when it is (nearly) straight.
      glm::vec3 n = glm::cross(b - a, c - b);
      float straightness = glm::length(n) / (lab * lbc);
      if (straightness < 1e-3f) n = glm::cross(bendHint, c - a);
      // Further fallbacks for a hint parallel to the limb, so that normalize never gets a zero
      // vector.
      if (glm::length(n) < 1e-8f) n = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), c - a);
      if (glm::length(n) < 1e-8f) n = glm::vec3(1.0f, 0.0f, 0.0f);
      n = glm::normalize(n);

      float interior0 = AngleBetween(a - b, c - b);
      // Law of cosines: bones of length 1 and 1 with a distance of √2 give a cosine of 0, a right
      // angle at the joint.
      float cosInterior = (lab * lab + lbc * lbc - lat * lat) / (2.0f * lab * lbc);
      float interior1 = std::acos(std::clamp(cosInterior, -1.0f, 1.0f));
      // A positive turn about n closes the joint further, so the angle is the old interior minus
      // the new.
      pose.RotateModel(mid, glm::angleAxis(interior0 - interior1, n));

      glm::vec3 c1 = pose.model(end).position;
      pose.RotateModel(upper, Mathf::FromToRotation(c1 - a, t - a));
    }
  }
  if (wr > 0.0f) {
    glm::quat cur = pose.model(end).rotation;
    pose.SetModelRotation(end, Mathf::Slerp(cur, glm::normalize(goal.rotation), wr));
  }
}

}  // namespace engine
