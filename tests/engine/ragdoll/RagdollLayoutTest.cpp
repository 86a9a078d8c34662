// The fixed muscle set fitted to the game's humanoid, and the joint limits against its clips.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/humanoid/HumanoidClips.h"
#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ragdoll/RagdollLayout.h"

namespace {

using namespace engine;
using M = RagdollMuscle;
using HB = HumanBone;

// Shared by the tests below, which all read the same humanoid skeleton. The check is an EXPECT
// because gtest's fatal ASSERT macros only compile in functions returning void; a failure is
// recorded with the resolver's message and the function still returns.
std::vector<MuscleDef> Fit(float mass = 70.0f) {
  std::vector<MuscleDef> defs;
  std::string error;
  EXPECT_TRUE(RagdollLayout::Resolve(*content::HumanoidSkeleton::Get(), mass, defs, error)) << error;
  return defs;
}

// The joint angles (x, y, z) in degrees with rotation = Rx(x) Ry(y) Rz(z), as the joints read them.
glm::vec3 JointAngles(const glm::quat& q) {
  // For Rx Ry Rz the first row is (cos y cos z, -cos y sin z, sin y) and the third column is (sin
  // y, -sin x cos y, cos x cos y), so every angle can be read from those five entries.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
  // Rounding can leave the entry a hair beyond 1, where asin would return NaN.
  float y = std::asin(Mathf::Clamp(m[2][0], -1.0f, 1.0f));
  // The common factor cos y cancels inside atan2 while y stays short of 90 degrees. At 90 both
  // arguments are zero, and x and z can no longer be told apart.
  float x = std::atan2(-m[2][1], m[2][2]);
  float z = std::atan2(-m[1][0], m[0][0]);
  return glm::vec3(x, y, z) * Mathf::Rad2Deg;
}

TEST(RagdollLayout, JointAnglesReadInTheJointsOrder) {
  // Three different angles, so a swapped axis or a reversed multiplication order shows up as a
  // wrong value.
  glm::quat q = Mathf::AngleAxis(30, {1, 0, 0}) * Mathf::AngleAxis(20, {0, 1, 0}) * Mathf::AngleAxis(10, {0, 0, 1});
  glm::vec3 a = JointAngles(q);
  EXPECT_NEAR(a.x, 30.0f, 1e-3f);
  EXPECT_NEAR(a.y, 20.0f, 1e-3f);
  EXPECT_NEAR(a.z, 10.0f, 1e-3f);
}

TEST(RagdollLayout, FitsTheHumanoidInItsFixedOrder) {
  const auto defs = Fit();
  // Fatal, because the rows below index the vector by muscle.
  ASSERT_EQ(defs.size(), static_cast<size_t>(RagdollLayout::kMuscleCount));
  struct Row {
    M muscle;
    HB mount;
    // An index into the fitted muscles, not a skeleton bone; -1 marks the root, which has no
    // joint.
    int parent;
  };
  // Index 0 is the first joint, index 7 the part that takes the hits: the game relies on both.
  const Row rows[] = {{M::Hips, HB::Hips, -1},
                      {M::LeftUpperLeg, HB::LeftUpperLeg, 0},
                      {M::LeftLowerLeg, HB::LeftLowerLeg, 1},
                      {M::LeftFoot, HB::LeftFoot, 2},
                      {M::RightUpperLeg, HB::RightUpperLeg, 0},
                      {M::RightLowerLeg, HB::RightLowerLeg, 4},
                      {M::RightFoot, HB::RightFoot, 5},
                      {M::Torso, HB::Spine, 0},
                      {M::Head, HB::Neck, 7},
                      {M::LeftUpperArm, HB::LeftUpperArm, 7},
                      {M::LeftLowerArm, HB::LeftLowerArm, 9},
                      {M::RightUpperArm, HB::RightUpperArm, 7},
                      {M::RightLowerArm, HB::RightLowerArm, 11}};
  const Skeleton& sk = *content::HumanoidSkeleton::Get();
  float mass = 0.0f;
  for (const Row& r : rows) {
    const MuscleDef& d = defs[static_cast<size_t>(r.muscle)];
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.name, RagdollLayout::MuscleName(r.muscle));
    // The muscle and its bone need not share a name: Torso rides on Spine and Head on Neck.
    EXPECT_EQ(d.role, r.mount);
    EXPECT_EQ(d.bone, sk.humanBone(r.mount));
    EXPECT_EQ(d.parent, r.parent);
    EXPECT_GT(d.mass, 0.0f);
    mass += d.mass;
    // The bind pose is a pose every joint allows.
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(d.limitLow[a], 0.0f);
      EXPECT_GE(d.limitHigh[a], 0.0f);
      EXPECT_LT(std::fabs(d.limitLow.y), 90.0f);  // the twist never reaches the decomposition's pole
      EXPECT_LT(std::fabs(d.limitHigh.y), 90.0f);
    }
  }
  // The muscles' shares must add up to the total mass that was asked for.
  EXPECT_NEAR(mass, 70.0f, 1e-3f);
  EXPECT_EQ(defs[0].name, "Hips");
  EXPECT_EQ(defs[7].name, "Torso");
}

TEST(RagdollLayout, ShapesSpanTheirBonesAndRightMirrorsLeft) {
  const auto defs = Fit();
  const MuscleDef& thigh = defs[static_cast<size_t>(M::LeftUpperLeg)];
  EXPECT_EQ(thigh.shape, MuscleShape::Capsule);
  EXPECT_EQ(thigh.axis, 1);
  EXPECT_NEAR(thigh.height, 0.42f, 1e-4f);  // hip to knee
  // Half of 0.42, negative because the thigh runs down its local y axis from the hip: the shape
  // covers 0 to -0.42.
  EXPECT_NEAR(thigh.center.y, -0.21f, 1e-4f);
  const MuscleDef& forearm = defs[static_cast<size_t>(M::LeftLowerArm)];
  // The muscle set has no hand of its own, so the forearm has to reach past the wrist.
  EXPECT_GT(forearm.height, 0.26f + 0.1f);  // elbow to wrist, and the hand
  const MuscleDef& torso = defs[static_cast<size_t>(M::Torso)];
  EXPECT_NEAR(torso.size.y, 0.40f, 1e-4f);   // spine to neck
  EXPECT_NEAR(torso.center.y, 0.20f, 1e-4f);
  const MuscleDef& foot = defs[static_cast<size_t>(M::LeftFoot)];
  // Centre minus half the height is the underside of the foot's box, which must lie level with the
  // heel.
  EXPECT_NEAR(foot.center.y - 0.5f * foot.size.y, content::HumanoidSkeleton::kHeel.y, 1e-4f);

  const std::pair<M, M> pairs[] = {{M::LeftUpperLeg, M::RightUpperLeg}, {M::LeftLowerLeg, M::RightLowerLeg},
                                   {M::LeftFoot, M::RightFoot}, {M::LeftUpperArm, M::RightUpperArm},
                                   {M::LeftLowerArm, M::RightLowerArm}};
  for (auto [l, r] : pairs) {
    const MuscleDef& a = defs[static_cast<size_t>(l)];
    const MuscleDef& b = defs[static_cast<size_t>(r)];
    SCOPED_TRACE(a.name);
    EXPECT_FLOAT_EQ(a.mass, b.mass);
    // Mirroring left to right keeps the sign of a turn about x but flips turns about y and z.
    // There the range swaps ends: a left range of -10 to 30 would become -30 to 10 on the right.
    EXPECT_FLOAT_EQ(a.limitLow.x, b.limitLow.x);
    EXPECT_FLOAT_EQ(a.limitHigh.x, b.limitHigh.x);
    EXPECT_FLOAT_EQ(a.limitLow.y, -b.limitHigh.y);
    EXPECT_FLOAT_EQ(a.limitLow.z, -b.limitHigh.z);
    EXPECT_FLOAT_EQ(a.limitHigh.z, -b.limitLow.z);
  }
}

TEST(RagdollLayout, ASkeletonShortOfBonesIsRefusedByName) {
  Skeleton sk;
  BoneTransform at;
  at.position = {0, 1, 0};
  sk.AddBone("Hips", -1, at);
  sk.AddBone("Spine", "Hips", at);
  sk.MapHumanBones();
  std::vector<MuscleDef> defs;
  std::string error;
  EXPECT_FALSE(RagdollLayout::Resolve(sk, 70.0f, defs, error));
  EXPECT_TRUE(defs.empty());
  EXPECT_NE(error.find("LeftFoot"), std::string::npos) << error;
  EXPECT_NE(error.find("Head"), std::string::npos) << error;
  // Spine was added above, so the message must list only what is really absent.
  EXPECT_EQ(error.find("Spine"), std::string::npos) << error;

  // Without this the text of the first refusal would satisfy the last check.
  error.clear();
  EXPECT_FALSE(RagdollLayout::Resolve(*content::HumanoidSkeleton::Get(), 0.0f, defs, error));
  EXPECT_FALSE(error.empty());
}

// What the ragdoll follows while simulating must lie within its joints, or its muscles would push
// against the limits. Clips played only with the ragdoll off (seated, flying) are left out.
TEST(RagdollLayout, TheHumanoidsClipsStayWithinTheJointLimits) {
  const auto defs = Fit();
  const Skeleton& sk = *content::HumanoidSkeleton::Get();
  const std::vector<std::string> offClips = {"SitCar", "SitMoto", "SitPlane", "Fly", "GetInCar", "GetOutCar",
                                             "ThrownOutCar", "JumpOutCar", "DeadInCar"};
  const float slack = 3.0f;  // degrees
  int checked = 0;
  for (const auto& clip : content::HumanoidClips::All()) {
    if (std::find(offClips.begin(), offClips.end(), clip->name) != offClips.end()) continue;
    // 21 evenly spaced samples, including both the first and the last moment of the clip.
    for (int s = 0; s <= 20; ++s) {
      float t = clip->length * static_cast<float>(s) / 20.0f;
      // Starting afresh from the bind pose leaves bones without a rotation track at rest and
      // carries nothing over from the previous sample.
      std::vector<BoneTransform> pose = sk.BindPose();
      for (const BoneTrack& track : clip->tracks()) {
        int b = sk.FindBone(track.path);
        if (b >= 0 && !track.rotation.empty())
          pose[static_cast<size_t>(b)].rotation = AnimationClip::Sample(track.rotation, t);
      }
      // Model-space rotations, parents first.
      std::vector<glm::quat> model(pose.size());
      // One pass is enough only because a parent's index is lower than its children's.
      for (int b = 0; b < sk.boneCount(); ++b) {
        int p = sk.bone(b).parent;
        model[static_cast<size_t>(b)] =
            p < 0 ? pose[static_cast<size_t>(b)].rotation : model[static_cast<size_t>(p)] * pose[static_cast<size_t>(b)].rotation;
      }
      for (const MuscleDef& d : defs) {
        // The root muscle has no joint to test, and its bone may have no parent to index below.
        if (d.parent < 0) continue;
        // Relative to the rest frame: the child's bind rotation on its actual parent bone.
        int up = sk.bone(d.bone).parent;
        glm::quat rest = model[static_cast<size_t>(up)] * sk.bone(d.bone).bind.rotation;
        // The parent's rotation cancels out, leaving inverse(bind) * pose: how far the bone has
        // turned from its bind rotation. A bone in its bind pose therefore reads as zero on all
        // three axes.
        glm::vec3 a = JointAngles(glm::inverse(rest) * model[static_cast<size_t>(d.bone)]);
        for (int k = 0; k < 3; ++k) {
          EXPECT_GE(a[k], d.limitLow[k] - slack) << clip->name << " at " << t << " s, " << d.name << " axis " << k;
          EXPECT_LE(a[k], d.limitHigh[k] + slack) << clip->name << " at " << t << " s, " << d.name << " axis " << k;
        }
      }
      ++checked;
    }
  }
  // Counts samples, not clips: at 21 each, at least ten clips must have been tested (9 give 189,
  // 10 give 210). An empty or over-filtered clip list thus cannot pass unnoticed.
  EXPECT_GT(checked, 200);
}

}  // namespace
