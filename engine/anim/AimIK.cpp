/*
 * Aims a held object by turning the bones that carry it. SolveIK finds the bone above the aiming
 * object, expresses the aim ray relative to it, then works in the animator's model space, turning
 * each chain bone in order and repeating. It edits the pose that Animator exposes and records the
 * remaining angle for lastError.
 */
#include "engine/anim/AimIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

void AimIK::SetAimTransform(Transform* t) { aimTransform = t ? t->gameObject() : nullptr; }

void AimIK::SolveIK(Animator& a) {
  SceneObject* aimObj = aimTransform.get();
  SceneObject* targetObj = target.get();
  const float w = std::clamp(weight, 0.0f, 1.0f);
  // These exits leave the pose alone, and lastError_ keeps its earlier value.
  if (!aimObj || !targetObj || w <= 0.0f || !a.avatar()) return;
  const Skeleton& sk = *a.avatar();

  // The bone the aiming object hangs from, and where it sits on that bone. Both come from the
  // object tree, so the offset holds whatever pose the bones were last written in.
  Transform* aimT = aimObj->transform();
  int holder = -1;
  Transform* holderT = nullptr;
  for (Transform* t = aimT->parent(); t && holder < 0; t = t->parent())
    for (int b = 0; b < sk.boneCount(); ++b)
      if (a.GetBoneTransform(b) == t) {
        holder = b;
        holderT = t;
        break;
      }
  if (holder < 0) return;
  glm::mat4 rel = glm::inverse(holderT->localToWorldMatrix()) * aimT->localToWorldMatrix();
  glm::vec3 relPos(rel[3]);
  // The matrix may carry scale, so the axis is normalised below; dir must be unit length for dir *
  // dist to be a true distance.
  glm::vec3 relAxis = glm::mat3(rel) * axis;
  if (glm::length(relAxis) < 1e-6f) return;
  relAxis = glm::normalize(relAxis);

  SkeletonPose& pose = a.mutablePose();
  const glm::vec3 tm = glm::vec3(glm::inverse(a.transform()->localToWorldMatrix()) *
                                 glm::vec4(targetObj->transform()->position(), 1.0f));
  auto aimRay = [&](glm::vec3& pos, glm::vec3& dir) {
    const BoneTransform& hm = pose.model(holder);
    pos = hm.position + hm.rotation * relPos;
    dir = hm.rotation * relAxis;
  };

  for (int it = 0; it < std::max(1, iterations); ++it) {
    for (const ChainBone& cb : bones) {
      int b = sk.humanBone(cb.bone);
      // Turning a bone that does not carry the holder would not move the ray.
      if (b < 0 || !sk.IsDescendantOf(holder, b)) continue;
      glm::vec3 pos, dir;
      aimRay(pos, dir);
      glm::vec3 pivot = pose.model(b).position;
      float dist = glm::length(tm - pos);
      // The pivot is usually off the ray, so the ray's point at target distance is swung toward
      // the target. With pivot (0,0,0), pos (0,3,0), dir +z and target (0,0,4), dist is 5 and from
      // is (0,3,5), a turn of about 31 degrees. That also moves pos, hence the iterations.
      glm::vec3 from = pos + dir * dist - pivot;
      glm::vec3 to = tm - pivot;
      if (glm::length(from) < 1e-5f || glm::length(to) < 1e-5f) continue;
      glm::quat q = Mathf::FromToRotation(from, to);
      pose.RotateModel(b, Mathf::Slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), q, w * std::clamp(cb.weight, 0.0f, 1.0f)));
    }
  }
  glm::vec3 pos, dir;
  aimRay(pos, dir);
  lastError_ = Mathf::Angle(dir, tm - pos);
}

}  // namespace engine
