#include "engine/ragdoll/RagdollLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Skeleton.h"

namespace engine {

namespace {

using M = RagdollMuscle;
using HB = HumanBone;

struct Row {
  M muscle;
  HB mount;
  M parent;       // M::Count for none
  HB end;         // the bone that ends the segment (HB::Count: none)
  float extend;   // metres (at the reference size) past `end`: the hand, the top of the head
  MuscleShape shape;
  float radius;   // capsules, metres at the reference size
  float massShare;
  glm::vec3 low, high;  // degrees, left side
};

// Reference size: 0.84 m from hip joint to ankle. Masses add up to 1. Angles follow the rig's
// conventions: positive x bends a knee or leans the trunk forward, negative x swings a limb
// forward, negative z lifts a left limb out sideways. Right limbs mirror y and z. The ankles bend
// far further up than a real one: our gait clips keep the sole level through the swing by turning
// the foot against hip and knee, down to -133 degrees in a sprint.
constexpr float kRefLeg = 0.84f;
const Row kRows[] = {
    {M::Hips, HB::Hips, M::Count, HB::Count, 0.0f, MuscleShape::Box, 0.0f, 0.14f, {0, 0, 0}, {0, 0, 0}},
    {M::LeftUpperLeg, HB::LeftUpperLeg, M::Hips, HB::LeftLowerLeg, 0.0f, MuscleShape::Capsule, 0.075f, 0.10f,
     {-140, -40, -70}, {55, 40, 25}},
    {M::LeftLowerLeg, HB::LeftLowerLeg, M::LeftUpperLeg, HB::LeftFoot, 0.0f, MuscleShape::Capsule, 0.055f, 0.045f,
     {-3, -5, -5}, {150, 5, 5}},
    {M::LeftFoot, HB::LeftFoot, M::LeftLowerLeg, HB::Count, 0.0f, MuscleShape::Box, 0.0f, 0.015f, {-140, -20, -25},
     {50, 20, 25}},
    {M::RightUpperLeg, HB::RightUpperLeg, M::Hips, HB::RightLowerLeg, 0.0f, MuscleShape::Capsule, 0.075f, 0.10f,
     {-140, -40, -70}, {55, 40, 25}},
    {M::RightLowerLeg, HB::RightLowerLeg, M::RightUpperLeg, HB::RightFoot, 0.0f, MuscleShape::Capsule, 0.055f, 0.045f,
     {-3, -5, -5}, {150, 5, 5}},
    {M::RightFoot, HB::RightFoot, M::RightLowerLeg, HB::Count, 0.0f, MuscleShape::Box, 0.0f, 0.015f, {-140, -20, -25},
     {50, 20, 25}},
    {M::Torso, HB::Spine, M::Hips, HB::Neck, 0.0f, MuscleShape::Box, 0.0f, 0.35f, {-40, -45, -40}, {70, 45, 40}},
    {M::Head, HB::Neck, M::Torso, HB::Head, 0.25f, MuscleShape::Capsule, 0.10f, 0.08f, {-60, -70, -45}, {70, 70, 45}},
    {M::LeftUpperArm, HB::LeftUpperArm, M::Torso, HB::LeftLowerArm, 0.0f, MuscleShape::Capsule, 0.05f, 0.03f,
     {-179, -70, -160}, {80, 70, 40}},
    {M::LeftLowerArm, HB::LeftLowerArm, M::LeftUpperArm, HB::LeftHand, 0.12f, MuscleShape::Capsule, 0.045f, 0.025f,
     {-155, -80, -5}, {3, 80, 5}},
    {M::RightUpperArm, HB::RightUpperArm, M::Torso, HB::RightLowerArm, 0.0f, MuscleShape::Capsule, 0.05f, 0.03f,
     {-179, -70, -160}, {80, 70, 40}},
    {M::RightLowerArm, HB::RightLowerArm, M::RightUpperArm, HB::RightHand, 0.12f, MuscleShape::Capsule, 0.045f, 0.025f,
     {-155, -80, -5}, {3, 80, 5}},
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == static_cast<size_t>(M::Count));

bool IsRight(M m) {
  return m == M::RightUpperLeg || m == M::RightLowerLeg || m == M::RightFoot || m == M::RightUpperArm ||
         m == M::RightLowerArm;
}

// Every humanoid bone the set needs, mounted or used for a length.
const HB kNeeded[] = {HB::Hips,          HB::Spine,         HB::Neck,         HB::Head,          HB::LeftUpperArm,
                      HB::LeftLowerArm,  HB::LeftHand,      HB::RightUpperArm, HB::RightLowerArm, HB::RightHand,
                      HB::LeftUpperLeg,  HB::LeftLowerLeg,  HB::LeftFoot,     HB::RightUpperLeg, HB::RightLowerLeg,
                      HB::RightFoot};

int LongestAxis(const glm::vec3& v) {
  glm::vec3 a = glm::abs(v);
  if (a.x >= a.y && a.x >= a.z) return 0;
  return a.y >= a.z ? 1 : 2;
}

}  // namespace

std::string_view RagdollLayout::MuscleName(RagdollMuscle m) {
  switch (m) {
    case M::Hips: return "Hips";
    case M::LeftUpperLeg: return "LeftUpperLeg";
    case M::LeftLowerLeg: return "LeftLowerLeg";
    case M::LeftFoot: return "LeftFoot";
    case M::RightUpperLeg: return "RightUpperLeg";
    case M::RightLowerLeg: return "RightLowerLeg";
    case M::RightFoot: return "RightFoot";
    case M::Torso: return "Torso";
    case M::Head: return "Head";
    case M::LeftUpperArm: return "LeftUpperArm";
    case M::LeftLowerArm: return "LeftLowerArm";
    case M::RightUpperArm: return "RightUpperArm";
    case M::RightLowerArm: return "RightLowerArm";
    case M::Count: break;
  }
  return "";
}

bool RagdollLayout::Resolve(const Skeleton& sk, float totalMass, std::vector<MuscleDef>& out, std::string& error) {
  out.clear();
  std::string missing;
  for (HB b : kNeeded)
    if (sk.humanBone(b) < 0) missing += (missing.empty() ? "" : ", ") + std::string(HumanBoneName(b));
  if (!missing.empty()) {
    error = "the skeleton has no " + missing;
    return false;
  }
  if (!(totalMass > 0.0f)) {
    error = "total mass must be positive";
    return false;
  }

  const auto& bind = sk.bindModel();
  auto pos = [&](HB b) { return glm::vec3(bind[static_cast<size_t>(sk.humanBone(b))][3]); };
  auto rot = [&](HB b) {
    return glm::normalize(glm::quat_cast(glm::mat3(bind[static_cast<size_t>(sk.humanBone(b))])));
  };
  float leg = glm::length(pos(HB::LeftLowerLeg) - pos(HB::LeftUpperLeg)) +
              glm::length(pos(HB::LeftFoot) - pos(HB::LeftLowerLeg));
  if (!(leg > 1e-3f)) {
    error = "the legs have no length";
    return false;
  }
  const float s = leg / kRefLeg;

  std::vector<MuscleDef> defs;
  for (const Row& r : kRows) {
    MuscleDef d;
    d.name = std::string(MuscleName(r.muscle));
    d.role = r.mount;
    d.bone = sk.humanBone(r.mount);
    d.parent = r.parent == M::Count ? -1 : static_cast<int>(r.parent);
    d.shape = r.shape;
    d.mass = totalMass * r.massShare;
    d.limitLow = r.low;
    d.limitHigh = r.high;
    if (IsRight(r.muscle)) {
      d.limitLow = {r.low.x, -r.high.y, -r.high.z};
      d.limitHigh = {r.high.x, -r.low.y, -r.low.z};
    }
    const glm::vec3 origin = pos(r.mount);
    const glm::quat toLocal = glm::inverse(rot(r.mount));
    // Model-space extents to the bone's frame (exact for bind rotations that permute axes).
    auto localSize = [&](const glm::vec3& v) { return glm::abs(toLocal * v); };

    if (r.muscle == M::Hips) {
      glm::vec3 l = pos(HB::LeftUpperLeg) - origin, rr = pos(HB::RightUpperLeg) - origin;
      glm::vec3 up = pos(HB::Spine) - origin;
      float bottom = std::min(l.y, rr.y) - 0.06f * s;
      float top = 0.8f * up.y;
      glm::vec3 c(0.0f, 0.5f * (top + bottom), 0.0f);
      d.center = toLocal * c;
      d.size = localSize({std::fabs(l.x - rr.x) + 0.12f * s, top - bottom, 0.20f * s});
    } else if (r.muscle == M::LeftFoot || r.muscle == M::RightFoot) {
      // The sole lies under the ankle at the model's ground when the rig stands on y = 0.
      float ankle = origin.y > 0.02f * s ? origin.y : 0.06f * s;
      float top = 0.03f * s;
      glm::vec3 c(0.0f, 0.5f * (top - ankle), 0.05f * s);
      d.center = toLocal * c;
      d.size = localSize({0.10f * s, top + ankle, 0.24f * s});
    } else if (r.muscle == M::Torso) {
      glm::vec3 seg = pos(HB::Neck) - origin;
      float width = 0.85f * glm::length(pos(HB::LeftUpperArm) - pos(HB::RightUpperArm));
      d.center = toLocal * (0.5f * seg);
      d.size = localSize({width, glm::length(seg), 0.20f * s});
    } else {
      glm::vec3 seg = toLocal * (pos(r.end) - origin);
      float len = glm::length(seg);
      if (!(len > 1e-4f)) {
        error = "bone " + std::string(HumanBoneName(r.end)) + " sits on " + std::string(HumanBoneName(r.mount));
        return false;
      }
      glm::vec3 dir = seg / len;
      len += r.extend * s;
      d.radius = r.radius * s;
      d.height = std::max(len, 2.0f * d.radius);
      d.axis = LongestAxis(dir);
      d.center = dir * (0.5f * len);
    }
    defs.push_back(std::move(d));
  }

  // The joint tree must follow the skeleton: each mount bone below its parent muscle's bone.
  for (const MuscleDef& d : defs) {
    if (d.parent < 0) continue;
    const MuscleDef& p = defs[static_cast<size_t>(d.parent)];
    if (!sk.IsDescendantOf(d.bone, p.bone)) {
      error = "bone " + std::string(HumanBoneName(d.role)) + " is not below " + std::string(HumanBoneName(p.role));
      return false;
    }
  }
  out = std::move(defs);
  return true;
}

}  // namespace engine
