/*
 * Checks the steps that bend the animated pose afterwards: limb goals set in the IK hook, masked
 * layers, aiming a held object and full-body offsets. Most tests read a rest position first,
 * change a goal, target, weight or offset, run a frame or more and compare bone positions in world
 * space. GoalSetter feeds the limb goals from inside the animator's IK pass, while AimIK and
 * FullBodyIK are components whose fields the test sets directly between frames. Goals and body
 * offsets hold for one frame, so a test can return to the rest pose just by no longer setting
 * them.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/AvatarMask.h"
#include "engine/anim/FullBodyIK.h"

using namespace engine;
using namespace animtest;

namespace {

const glm::vec3 kX(1, 0, 0);

// Sets IK goals from its fields in every IK pass of one layer.
class GoalSetter : public Component {
 public:
  int layer = 0;
  AvatarIKGoal goal = AvatarIKGoal::LeftHand;
  // Goal position and rotation are in world space, and the tests compare them with the bones'
  // world values.
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float positionWeight = 1.0f;
  float rotationWeight = 0.0f;
  void OnAnimatorIK(int l) override {
    // The hook comes once for each IK layer. Without this filter the goal would be set in the
    // passes of both layers, and the effect of one layer's weight could not be told apart.
    if (l != layer) return;
    auto* a = gameObject()->GetComponent<Animator>();
    a->SetIKPosition(goal, position);
    a->SetIKPositionWeight(goal, positionWeight);
    a->SetIKRotation(goal, rotation);
    a->SetIKRotationWeight(goal, rotationWeight);
  }
};

// Both layers have an IK pass, and the parameter sets the weight of the second. The base state
// holds the head at 0 degrees, so limbs keep their rest pose until a goal moves them.
std::shared_ptr<AnimatorController> IKController(float layer1Weight = 1.0f) {
  auto c = std::make_shared<AnimatorController>();
  auto& base = c->AddLayer("Base Layer");
  base.ikPass = true;
  base.AddState("Idle", Hold("idle", 1.0f, "Head", kX, 0.0f));
  auto& seat = c->AddLayer("Seat", layer1Weight);
  seat.ikPass = true;
  seat.AddState("Sit");
  // The mask names only the head, yet a hand goal set in this layer's pass still counts in full at
  // weight 1, as the weights test shows.
  seat.mask = std::make_shared<AvatarMask>(AvatarMask().Add(HumanBone::Head));
  return c;
}

glm::vec3 BonePos(Animator* a, HumanBone b) { return a->BoneWorldPosition(a->avatar()->humanBone(b)); }

}  // namespace

using TwoBoneIKTest = AnimScene;

TEST_F(TwoBoneIKTest, HandReachesReachableGoalsWithinACentimetre) {
  SceneObject* o = MakeModel(IKController());
  o->transform()->SetPositionAndRotation({3, 0, -2}, Mathf::Euler(0, 30, 0));
  auto* g = o->AddComponent<GoalSetter>();
  auto* a = o->GetComponent<Animator>();
  // The shoulder's rest position in model space. The model is moved and yawed, so it has to go
  // through the transform to match the world-space goals.
  const glm::vec3 shoulder = o->transform()->TransformPoint({-0.19f, 1.43f, 0.0f});
  // Arm length 0.54 m: in front, above, across the chest, nearly straight, close to the shoulder.
  const glm::vec3 offsets[] = {
      {0, -0.2f, 0.35f}, {0, 0.4f, 0.2f}, {0.3f, -0.2f, 0.2f}, {0, 0, 0.53f}, {0.05f, -0.15f, 0.1f}};
  // The offsets lie between 0.19 m and 0.53 m from the shoulder. Bones of 0.28 m and 0.26 m can
  // reach from 0.02 m to 0.54 m, so every goal has an exact solution.
  for (glm::vec3 off : offsets) {
    g->position = shoulder + o->transform()->TransformDirection(off);
    engine.RunFrames(1);
    EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftHand), g->position), 0.01f)
        << off.x << "," << off.y << "," << off.z;
    // The arm keeps its lengths.
    EXPECT_NEAR(glm::distance(BonePos(a, HumanBone::LeftUpperArm), BonePos(a, HumanBone::LeftLowerArm)), 0.28f, 1e-4f);
    EXPECT_NEAR(glm::distance(BonePos(a, HumanBone::LeftLowerArm), BonePos(a, HumanBone::LeftHand)), 0.26f, 1e-4f);
  }
}

TEST_F(TwoBoneIKTest, UnreachableGoalGetsTheStraightArmPointingAtIt) {
  SceneObject* o = MakeModel(IKController());
  auto* g = o->AddComponent<GoalSetter>();
  auto* a = o->GetComponent<Animator>();
  for (glm::vec3 goal :
       {glm::vec3(-0.19f, 1.43f, 3.0f), glm::vec3(-2.0f, 3.0f, 0.5f), glm::vec3(-0.19f, -1.0f, 0.0f)}) {
    // Each goal is more than 1.5 m from the shoulder, far past the arm's 0.54 m. The third lies
    // straight below, in line with the hanging arm.
    g->position = goal;
    engine.RunFrames(1);
    glm::vec3 s = BonePos(a, HumanBone::LeftUpperArm), h = BonePos(a, HumanBone::LeftHand);
    EXPECT_LT(Mathf::Angle(h - s, goal - s), 0.5f);
    // 0.54 m is 0.28 m plus 0.26 m; the 2 mm of slack allow for an elbow that is not perfectly
    // straight.
    EXPECT_NEAR(glm::distance(h, s), 0.54f, 0.002f);
  }
}

TEST_F(TwoBoneIKTest, WeightsRotationAndLayerWeight) {
  SceneObject* o = MakeModel(IKController(0.0f));
  auto* g = o->AddComponent<GoalSetter>();
  // The rotation weight is 0 by default, so this first frame gives the hand's untouched position.
  g->positionWeight = 0.0f;
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  const glm::vec3 rest = BonePos(a, HumanBone::LeftHand);
  // About 0.38 m from the shoulder and so within reach; a miss below can only come from the
  // weights.
  const glm::vec3 goal = rest + glm::vec3(0.0f, 0.25f, 0.25f);

  g->position = goal;
  g->positionWeight = 0.5f;
  g->rotation = Mathf::Euler(0, 0, 60);
  g->rotationWeight = 1.0f;
  engine.RunFrames(1);
  // Half the weight puts the hand halfway between rest and goal, while the full rotation weight
  // still turns it all the way: the two weights act independently.
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftHand), (rest + goal) * 0.5f), 0.01f);
  EXPECT_LT(Mathf::Angle(a->BoneWorldRotation(a->avatar()->humanBone(HumanBone::LeftHand)), g->rotation), 0.1f);

  // Goals set in the pass of a layer at weight 0 do nothing; at weight 1 they count in full.
  g->layer = 1;
  g->positionWeight = 1.0f;
  g->rotationWeight = 0.0f;
  engine.RunFrames(1);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftHand), rest), 1e-4f);
  a->SetLayerWeight(1, 1.0f);
  engine.RunFrames(1);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftHand), goal), 0.01f);

  // Goals last one pass: a component that stops setting them lets the arm go.
  g->SetEnabled(false);
  engine.RunFrames(1);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftHand), rest), 1e-4f);
}

TEST_F(TwoBoneIKTest, RaisedFootBendsTheKneeForward) {
  SceneObject* o = MakeModel(IKController());
  auto* g = o->AddComponent<GoalSetter>();
  auto* a = o->GetComponent<Animator>();
  g->goal = AvatarIKGoal::RightFoot;
  g->position = {0.1f, 0.4f, 0.2f};  // a pedal in front of the seat
  engine.RunFrames(1);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::RightFoot), g->position), 0.01f);
  // Hip and foot positions alone leave the knee free to swing around the line between them, so
  // reaching the goal does not prove the bend direction. This does.
  EXPECT_GT(BonePos(a, HumanBone::RightLowerLeg).z, 0.2f) << "knee must point forward";
}

using AnimatorLayers = AnimScene;

TEST_F(AnimatorLayers, MaskedUpperBodyLayerLeavesTheLegsAlone) {
  auto c = std::make_shared<AnimatorController>();
  // The arm and leg keys hold one angle for the whole lap, so the angles checked below do not
  // depend on the frame at which they are read.
  auto walk = std::make_shared<AnimationClip>("walk", 1.0f, true);
  walk->AddRotationKey("LeftUpperLeg", 0.0f, Mathf::AngleAxis(-30.0f, kX));
  walk->AddRotationKey("LeftUpperLeg", 1.0f, Mathf::AngleAxis(-30.0f, kX));
  walk->AddRotationKey("LeftUpperArm", 0.0f, Mathf::AngleAxis(20.0f, kX));
  walk->AddRotationKey("LeftUpperArm", 1.0f, Mathf::AngleAxis(20.0f, kX));
  walk->AddRootPositionKey(0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
  walk->AddRootPositionKey(0.5f, glm::vec3(0.0f, 0.05f, 0.75f));
  walk->AddRootPositionKey(1.0f, glm::vec3(0.0f, 0.0f, 1.5f));
  // The aim clip also moves a leg and the hips: the mask must keep those out.
  auto aim = std::make_shared<AnimationClip>("aim", 1.0f, true);
  aim->AddRotationKey("LeftUpperArm", 0.0f, Mathf::AngleAxis(-90.0f, kX));
  aim->AddRotationKey("LeftUpperLeg", 0.0f, Mathf::AngleAxis(60.0f, kX));
  aim->AddRotationKey("Hips", 0.0f, Mathf::AngleAxis(45.0f, glm::vec3(0, 1, 0)));
  c->AddLayer("Base Layer").AddState("Walk", walk);
  auto& upper = c->AddLayer("Upper", 1.0f);
  // Adding the spine also takes in the arms that hang from it, while the hips above it and the
  // legs stay out.
  upper.mask = std::make_shared<AvatarMask>(AvatarMask().Add(HumanBone::Spine));
  upper.AddState("Aim", aim);
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();

  struct Case {
    float weight;
    float arm;
  };
  // The arm blends from the walk's 20 degrees to the aim's -90: at weight 0.5 that is 20 - 0.5 *
  // 110 = -35.
  for (Case k : {Case{1.0f, -90.0f}, Case{0.5f, -35.0f}, Case{0.0f, 20.0f}}) {
    a->SetLayerWeight(1, k.weight);
    engine.RunFrames(8);
    EXPECT_NEAR(LocalAngle(*a, "LeftUpperLeg", kX), -30.0f, 1e-2f) << k.weight;
    EXPECT_NEAR(LocalAngle(*a, "Hips", glm::vec3(0, 1, 0)), 0.0f, 1e-2f) << k.weight;
    EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), k.arm, 0.5f) << k.weight;
  }
  // And the walk's root motion is untouched by the upper layer.
  glm::vec3 p0 = o->transform()->position();
  a->SetLayerWeight(1, 1.0f);
  engine.RunFrames(30);
  // 24 frames have already run, so this stretch crosses the loop seam. A whole lap covers 1.5 m
  // from any starting phase.
  EXPECT_NEAR(o->transform()->position().z - p0.z, 1.5f, 0.01f);
}

using AimSolver = AnimScene;

TEST_F(AimSolver, TurnsTheSpineSoTheHeldWeaponPointsAtTheTarget) {
  auto c = std::make_shared<AnimatorController>();
  // Right arm straight ahead, as a pistol stance.
  c->AddLayer("Base Layer").AddState("Aim", Hold("aim", 1.0f, "RightUpperArm", kX, -90.0f));
  SceneObject* o = MakeModel(c);
  o->transform()->SetPosition({1, 0, 1});
  auto* a = o->GetComponent<Animator>();
  SceneObject* gun = engine.scene().CreateObject("Gun", a->GetBoneTransform(HumanBone::RightHand)->gameObject());
  // Held in the fist: barrel along the hand's -Y (the arm's length), a little forward of the bone.
  gun->transform()->SetLocalPositionAndRotation({0, -0.08f, 0.03f}, Mathf::Euler(90, 0, 0));
  SceneObject* target = engine.scene().CreateObject("target");
  auto* aim = o->AddComponent<AimIK>();
  aim->aimTransform = gun;
  aim->target = target;

  // Measured from the gun's own position and forward axis, so it also holds while the solver is
  // off.
  auto error = [&] {
    return Mathf::Angle(gun->transform()->forward(), target->transform()->position() - gun->transform()->position());
  };
  for (glm::vec3 t : {glm::vec3(4, 1.5f, 8), glm::vec3(-3, 3, 6), glm::vec3(1, 0, 9), glm::vec3(6, 1.4f, 2)}) {
    target->transform()->SetPosition(t);
    engine.RunFrames(2);
    EXPECT_LT(error(), 1.0f) << t.x << "," << t.y << "," << t.z;
    EXPECT_LT(aim->lastError(), 1.0f);
  }
  // Switched off, cleared or at weight 0 the stance is the animation's own.
  target->transform()->SetPosition({-5, 4, 3});
  aim->SetEnabled(false);
  engine.RunFrames(2);
  // The stance's own error serves as the reference: a cleared target and a weight of 0 must give
  // the same value as the disabled component.
  float off = error();
  EXPECT_GT(off, 30.0f);
  aim->SetEnabled(true);
  aim->target = nullptr;
  engine.RunFrames(2);
  EXPECT_NEAR(error(), off, 1e-3f);
  aim->target = target;
  aim->weight = 0.0f;
  engine.RunFrames(2);
  EXPECT_NEAR(error(), off, 1e-3f);
  aim->weight = 0.5f;
  engine.RunFrames(2);
  // Half weight has to land strictly between the solved and the untouched stance.
  EXPECT_GT(error(), 1.0f);
  EXPECT_LT(error(), off - 10.0f);
}

using FullBodySolver = AnimScene;

TEST_F(FullBodySolver, BodyOffsetKeepsTheFeetPlantedAndIsConsumed) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Stand", Hold("stand", 1.0f, "LeftLowerLeg", kX, 10.0f));
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  auto* ik = o->AddComponent<FullBodyIK>();
  engine.RunFrames(1);
  // The solver has its bone after the first frame, and the rest positions read below depend on it.
  ASSERT_TRUE(ik->body.bone);
  const glm::vec3 hips = ik->body.bone->position();
  const glm::vec3 lf = BonePos(a, HumanBone::LeftFoot), rf = BonePos(a, HumanBone::RightFoot);

  ik->body.positionOffset = {0.0f, -0.1f, 0.05f};
  engine.RunFrames(1);
  EXPECT_LT(glm::distance(ik->body.bone->position(), hips + glm::vec3(0.0f, -0.1f, 0.05f)), 1e-4f);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::LeftFoot), lf), 0.01f);
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::RightFoot), rf), 0.01f);
  // The solver clears the offset once applied, so a caller has to set it again each frame to hold
  // the body there.
  EXPECT_EQ(ik->body.positionOffset, glm::vec3(0.0f));

  engine.RunFrames(1);
  EXPECT_LT(glm::distance(ik->body.bone->position(), hips), 1e-4f);
}

TEST_F(FullBodySolver, ShoulderOffsetsLeanTheChestAndHandOffsetsReach) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Stand", Hold("stand", 1.0f, "Head", kX, 0.0f));
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  auto* ik = o->AddComponent<FullBodyIK>();
  engine.RunFrames(1);
  const glm::vec3 ls = BonePos(a, HumanBone::LeftUpperArm), rs = BonePos(a, HumanBone::RightUpperArm);
  const glm::vec3 rh = BonePos(a, HumanBone::RightHand);
  ik->leftShoulder.positionOffset = {0, 0, 0.1f};
  ik->rightShoulder.positionOffset = {0, 0, 0.1f};
  engine.RunFrames(1);
  // The chest leans as a whole, so the shoulders get 2 cm of slack rather than an exact match.
  EXPECT_NEAR(BonePos(a, HumanBone::LeftUpperArm).z - ls.z, 0.1f, 0.02f);
  EXPECT_NEAR(BonePos(a, HumanBone::RightUpperArm).z - rs.z, 0.1f, 0.02f);

  ik->rightHand.positionOffset = {0, 0.1f, 0.1f};
  engine.RunFrames(1);
  // The earlier shoulder offsets were used up in their own frame, so the rest position rh is still
  // the right base.
  EXPECT_LT(glm::distance(BonePos(a, HumanBone::RightHand), rh + glm::vec3(0, 0.1f, 0.1f)), 0.01f);
}
