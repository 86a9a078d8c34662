/*
 * Tests the procedural humanoid from the skeleton up: bone order, clips and their events, root
 * motion, poses, meshes and the showcase scene. Most tests build a figure with a small controller
 * that holds a single clip or blend tree, run the engine for a fixed number of frames, then
 * measure where the root or a bone has got to. The engine steps at 30 frames a second here, so
 * frame counts turn directly into seconds. A test that goes through several clips destroys each
 * figure before it builds the next.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "content/humanoid/HumanoidMesh.h"
#include "content/humanoid/HumanoidModel.h"
#include "content/dev/HumanoidShowcase.h"
#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"

using namespace engine;
using namespace content;

namespace {

const float kAnkle = 0.06f;  // ankle bone above the sole

// The state bears the clip's own name, which lets hipsAt below call Play with the clip name. With
// one state and no transitions nothing but this clip can influence the pose. Compile has to come
// before the controller is handed to an Animator.
std::shared_ptr<AnimatorController> Single(const std::string& clip) {
  auto c = std::make_shared<AnimatorController>();
  c->name = clip;
  c->AddLayer("Base Layer").AddState(clip, HumanoidClips::Get(clip));
  EXPECT_TRUE(c->Compile()) << clip;
  return c;
}

// Declares both parameters for either tree, so a test can set Forward and StrafeDir without
// knowing which tree it was given.
std::shared_ptr<AnimatorController> Blend(std::shared_ptr<BlendTree> tree) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Forward", AnimatorParameterType::Float);
  c->AddParameter("StrafeDir", AnimatorParameterType::Float);
  // The cast to a pointer to const spells out which kind of Motion is meant: a blend tree and not
  // a clip.
  c->AddLayer("Base Layer").AddState("Grounded", Motion(std::shared_ptr<const BlendTree>(tree)));
  EXPECT_TRUE(c->Compile());
  return c;
}

// Shared by the root motion and the pose tests through the aliases further down. `engine` must be
// declared before `module`, whose initialiser uses it.
struct HumanoidScene : public ::testing::Test {
  Engine engine;
  AnimModule* module = engine.AddModule<AnimModule>();

  // The returned Animator belongs to its object in the engine's scene, so callers get rid of it by
  // destroying that object and never delete it themselves.
  Animator* Model(std::shared_ptr<AnimatorController> c, HumanoidLook look = HumanoidLook::Civilians) {
    SceneObject* o = Humanoid::Build(engine.scene(), look);
    auto* a = o->GetComponent<Animator>();
    a->SetController(std::move(c));
    return a;
  }
  // The lowest point of a shoe: heel or toe.
  float FootY(Animator* a, HumanBone b) {
    int i = a->avatar()->humanBone(b);
    glm::vec3 p = a->BoneWorldPosition(i);
    glm::quat r = a->BoneWorldRotation(i);
    // Heel and toe are offsets in the foot bone's own frame, so they are turned by the bone's
    // rotation before its position is added. Taking the lower of the two keeps the result right
    // both on a heel strike and on a push off the toes.
    return std::min((p + r * HumanoidSkeleton::kHeel).y, (p + r * HumanoidSkeleton::kToe).y);
  }
};

}  // namespace

TEST(HumanoidSkeleton, BoneOrderAndRoles) {
  const Skeleton& sk = *HumanoidSkeleton::Get();
  const char* order[] = {"Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
                         "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
                         "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  ASSERT_EQ(sk.boneCount(), 17);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(sk.bone(i).name, order[i]);
  // The bone roles have the same numbers as the bone indices. Inserting a bone or reordering
  // either list breaks this.
  for (int r = 0; r < static_cast<int>(HumanBone::Count); ++r) EXPECT_EQ(sk.humanBone(static_cast<HumanBone>(r)), r);
  // Standing on y = 0, about 1.8 m tall.
  auto mesh = HumanoidMesh::Get(HumanoidLook::Civilians);
  EXPECT_NEAR(mesh->boundsMin().y, 0.0f, 1e-5f);
  EXPECT_NEAR(mesh->boundsMax().y, 1.8f, 0.02f);
  // Bone 13 is LeftFoot in the list above, and column 3 of a glm matrix is the translation, so
  // this reads the ankle's height in the bind pose.
  EXPECT_NEAR(glm::vec3(sk.bindModel()[13][3]).y, kAnkle, 1e-5f);
}

TEST(HumanoidClips, CompleteValidAndCarryTheirEvents) {
  std::set<std::string> names;
  for (auto& c : HumanoidClips::All()) {
    EXPECT_EQ(c->Validate(), "") << c->name;
    // `insert` reports false in `second` when the name is already there. Clips are looked up by
    // name, so two with one name could not be told apart.
    EXPECT_TRUE(names.insert(c->name).second) << "two clips named " << c->name;
  }
  const char* required[] = {"Idle",           "Walk",      "Run",          "Sprint",     "StrafeLeft", "StrafeRight",
                            "RunBackward",    "TurnLeft",  "TurnRight",    "JumpUp",     "Fall",       "Land",
                            "DoubleJumpFlip", "Swing1",    "Swing2",       "Swing3",     "Punch",      "Kick",
                            "GetInCar",       "GetOutCar", "ThrownOutCar", "JumpOutCar", "DeadInCar",  "SitCar",
                            "SitMoto",        "SitPlane",  "Fly",          "Dying",      "GetUpProne", "GetUpSupine"};
  for (const char* r : required) EXPECT_TRUE(names.count(r)) << r;
  // Types 0 to 6 each need an aim, a shoot and a reload clip. A type without one, such as 8 below,
  // gives an empty name, not the name of a clip that does not exist.
  for (int t = 0; t <= 6; ++t) {
    EXPECT_TRUE(names.count(HumanoidClips::AimClip(t))) << t;
    EXPECT_TRUE(names.count(HumanoidClips::ShootClip(t))) << t;
    EXPECT_TRUE(names.count(HumanoidClips::ReloadClip(t))) << t;
  }
  EXPECT_EQ(HumanoidClips::AimClip(8), "");
  for (int t = 0; t <= 2; ++t) EXPECT_TRUE(names.count(HumanoidClips::SitClip(t)));

  // Counts the events of a clip that call the given function. The lookup is dereferenced
  // unchecked, so the names in the table below have to exist.
  auto count = [](const std::string& clip, const std::string& event) {
    int n = 0;
    for (auto& e : HumanoidClips::Get(clip)->events()) n += e.functionName == event;
    return n;
  };
  struct Case {
    std::string clip, event;
    int n;
  };
  std::vector<Case> cases = {{"Walk", "OnFootSound", 2},       {"Run", "OnFootSound", 2},  {"Sprint", "OnFootSound", 2},
                             {"StrafeLeft", "OnFootSound", 2}, {"Land", "OnFootSound", 1}, {"Swing1", "OnAttack", 1},
                             {"Swing2", "OnAttack", 1},        {"Swing3", "OnAttack", 1},  {"Punch", "OnAttack", 1},
                             {"Kick", "Ability", 1},           {"Idle", "OnFootSound", 0}, {"Dying", "OnAttack", 0}};
  // For each weapon type one shot raises one attack and one reload one reload event; two would
  // count the action double. The aim pose raises no attack, however long it is held.
  for (int t = 0; t <= 6; ++t) {
    cases.push_back({HumanoidClips::ShootClip(t), "OnAttack", 1});
    cases.push_back({HumanoidClips::ReloadClip(t), "OnRangedWeapon", 1});
    cases.push_back({HumanoidClips::AimClip(t), "OnAttack", 0});
  }
  for (const Case& c : cases) EXPECT_EQ(count(c.clip, c.event), c.n) << c.clip << " " << c.event;
}

using HumanoidRootMotion = HumanoidScene;

TEST_F(HumanoidRootMotion, ClipsMoveAtTheirSpeeds) {
  struct Case {
    const char* clip;
    glm::vec3 velocity;  // m/s in the model's frame
  };
  const Case cases[] = {{"Walk", {0, 0, 1.5f}},        {"Run", {0, 0, 4.0f}},
                        {"Sprint", {0, 0, 7.0f}},      {"RunBackward", {0, 0, -4.0f}},
                        {"StrafeLeft", {-4.0f, 0, 0}}, {"StrafeRight", {4.0f, 0, 0}},
                        {"Idle", {0, 0, 0}},           {"AimRifle", {0, 0, 0}},
                        {"SitCar", {0, 0, 0}}};
  for (const Case& c : cases) {
    Animator* a = Model(Single(c.clip));
    Transform* t = a->transform();
    // A few frames to get the clip going before the start point is taken, so the start does not
    // blur the measured speed.
    engine.RunFrames(3);
    glm::vec3 p0 = t->position();
    engine.RunFrames(90);
    // 90 frames at 30 a second are 3 seconds, so distance / 3 is the speed in m/s.
    glm::vec3 v = (t->position() - p0) / 3.0f;
    float expect = glm::length(c.velocity);
    // Five percent of the speed plus a small constant: Walk may be off by about 0.075 m/s, while a
    // standing clip, with an expected speed of 0, still has 0.0001 to spare for rounding.
    EXPECT_NEAR(glm::length(v), expect, 0.05f * expect + 1e-4f) << c.clip;
    // A standing clip has no direction, and an angle to a zero vector means nothing.
    if (expect > 0.0f) {
      EXPECT_LT(Mathf::Angle(v, c.velocity), 2.0f) << c.clip;
    }
    engine.scene().Destroy(t->gameObject());
  }
}

TEST_F(HumanoidRootMotion, RunIsFourMetresASecondWithinFivePercentWhateverTheFrameRate) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 0.05f}) {
    Animator* a = Model(Single("Run"));
    Transform* t = a->transform();
    // An arbitrary heading shows that the speed does not depend on which way the figure faces.
    // Only the distance from the origin is measured, so the direction need not be worked out.
    t->SetRotation(Mathf::Euler(0, 37, 0));
    // Always two seconds of play: 60, 120 or 40 frames. Rounding is needed because 2 / dt may come
    // out a hair below the whole number, and plain truncation would then drop a frame.
    for (int i = 0; i < static_cast<int>(std::lround(2.0f / dt)); ++i) engine.Frame(dt);
    float d = glm::length(t->position());
    EXPECT_NEAR(d / 2.0f, 4.0f, 0.2f) << "dt " << dt;
    engine.scene().Destroy(t->gameObject());
  }
}

TEST_F(HumanoidRootMotion, TurnsInPlaceAtNinetyDegreesASecond) {
  for (auto [clip, rate] : {std::pair{"TurnLeft", -90.0f}, {"TurnRight", 90.0f}}) {
    Animator* a = Model(Single(clip));
    Transform* t = a->transform();
    // 30 frames are one second, so the yaw reached equals the rate in degrees a second.
    engine.RunFrames(30);
    // Euler angles may report a left turn as 270; DeltaAngle brings that to -90, so it can be
    // compared with the signed rate.
    float yaw = Mathf::DeltaAngle(0.0f, Mathf::EulerAngles(t->rotation()).y);
    EXPECT_NEAR(yaw, rate, 2.0f) << clip;
    EXPECT_LT(glm::length(t->position()), 0.01f) << clip;
    engine.scene().Destroy(t->gameObject());
  }
}

TEST_F(HumanoidRootMotion, LocomotionBlendPlaysTheMoveLengths) {
  struct Case {
    float forward, strafe;
    bool strafeTree;
    glm::vec3 velocity;
  };
  // Forward values of 0.5, 0.8 and 1.5 have to land on the walk, run and sprint speeds of 1.5, 4
  // and 7 m/s. In the strafe tree the sign picks the side or the backward run. The loop compares
  // the lengths of the velocities and not their directions.
  const Case cases[] = {{0.5f, 0, false, {0, 0, 1.5f}},     {0.8f, 0, false, {0, 0, 4.0f}},
                        {1.5f, 0, false, {0, 0, 7.0f}},     {0.0f, 0, false, {0, 0, 0}},
                        {0.8f, 0, true, {0, 0, 4.0f}},      {0.0f, 0.8f, true, {4.0f, 0, 0}},
                        {0.0f, -0.8f, true, {-4.0f, 0, 0}}, {-0.8f, 0, true, {0, 0, -4.0f}}};
  for (const Case& c : cases) {
    Animator* a = Model(Blend(c.strafeTree ? HumanoidClips::StrafeBlend() : HumanoidClips::LocomotionBlend()));
    a->SetFloat("Forward", c.forward);
    a->SetFloat("StrafeDir", c.strafe);
    Transform* t = a->transform();
    engine.RunFrames(60);
    // 60 frames are two seconds, measured from the origin where the figure was built.
    glm::vec3 v = t->position() / 2.0f;
    float expect = glm::length(c.velocity);
    EXPECT_NEAR(glm::length(v), expect, 0.05f * expect + 1e-3f) << c.forward << " " << c.strafe;
    engine.scene().Destroy(t->gameObject());
  }
}

using HumanoidPoses = HumanoidScene;

TEST_F(HumanoidPoses, FeetStayOnTheGroundThroughTheirCycles) {
  // The supporting foot should neither sink into the ground nor float above it.
  for (const char* clip : {"Idle", "Walk", "TurnLeft", "AimPistol", "AimRifle"}) {
    Animator* a = Model(Single(clip));
    // Keeps the figure in place; the clips still move the feet, and their heights are all that is
    // measured.
    a->applyRootMotion = false;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
      engine.RunFrames(1);
      // The lower foot is the one that carries the weight. Following it over 60 frames gives both
      // limits: `lowest` catches a foot sinking into the ground, `highest` a moment when both feet
      // hang above it.
      float low = std::min(FootY(a, HumanBone::LeftFoot), FootY(a, HumanBone::RightFoot));
      lowest = std::min(lowest, low);
      highest = std::max(highest, low);
    }
    EXPECT_GT(lowest, -0.04f) << clip;
    EXPECT_LT(highest, 0.05f) << clip;
    engine.scene().Destroy(a->gameObject());
  }
  for (const char* clip : {"Run", "Sprint"}) {  // flight phases: only no sinking
    Animator* a = Model(Single(clip));
    a->applyRootMotion = false;
    for (int i = 0; i < 40; ++i) {
      engine.RunFrames(1);
      EXPECT_GT(std::min(FootY(a, HumanBone::LeftFoot), FootY(a, HumanBone::RightFoot)), -0.05f)
          << clip << " frame " << i;
    }
    engine.scene().Destroy(a->gameObject());
  }
}

TEST_F(HumanoidPoses, DyingEndsOnTheBackAndTheGetUpsStartLying) {
  // Freezes a clip at one point: Play jumps to the normalized time (0 the start, 1 the end), speed
  // 0 holds it there, and one frame evaluates the pose. Everything is read before the figure is
  // destroyed; the hips' rotation is returned, the chest's direction and the hips' height go out
  // through the references.
  auto hipsAt = [&](const char* clip, float normalized, glm::vec3& chestFront, float& hipsY) {
    Animator* a = Model(Single(clip));
    a->Play(clip, 0, normalized);
    a->speed = 0.0f;
    engine.RunFrames(1);
    const Skeleton& sk = *a->avatar();
    hipsY = a->BoneWorldPosition(sk.humanBone(HumanBone::Hips)).y;
    // The chest's own +Z is its front. Turned into world space its y is near 1 when the figure
    // lies on its back, near -1 when it lies face down, and near 0 when it stands.
    chestFront = a->BoneWorldRotation(sk.humanBone(HumanBone::Chest)) * glm::vec3(0, 0, 1);
    glm::quat hips = a->BoneWorldRotation(sk.humanBone(HumanBone::Hips));
    engine.scene().Destroy(a->gameObject());
    return hips;
  };
  glm::vec3 front;
  float y;
  glm::quat dead = hipsAt("Dying", 1.0f, front, y);
  EXPECT_LT(y, 0.3f);
  EXPECT_GT(front.y, 0.8f) << "lying on the back faces up";
  glm::quat supine = hipsAt("GetUpSupine", 0.0f, front, y);
  // Compares whole rotations, so a body lying the same way up but turned round would fail too. A
  // small angle means changing from one clip to the other shows no jump.
  EXPECT_LT(Mathf::Angle(dead, supine), 10.0f) << "getting up supine starts where dying ends";
  hipsAt("GetUpProne", 0.0f, front, y);
  EXPECT_LT(y, 0.3f);
  EXPECT_LT(front.y, -0.8f) << "lying prone faces down";
  // These clips lead back to standing, so their last frame must have the hips at the standing
  // height of 0.95 m, or the figure would jump when the next clip takes over.
  for (const char* clip : {"GetUpProne", "GetUpSupine", "GetOutCar", "Land", "JumpOutCar", "ThrownOutCar"}) {
    hipsAt(clip, 1.0f, front, y);
    EXPECT_NEAR(y, 0.95f, 0.05f) << clip << " ends standing";
    EXPECT_GT(front.z, 0.95f) << clip << " ends upright facing forward";
  }
  // `drop` is how far sitting lowers the hips from the standing 0.95 m: 0.50 m in a car, 0.65 m on
  // a motorcycle. The seat has to make up the difference.
  for (auto [clip, drop] :
       {std::pair{"SitCar", -0.45f}, {"SitPlane", -0.45f}, {"SitMoto", -0.3f}, {"DeadInCar", -0.45f}}) {
    hipsAt(clip, 0.5f, front, y);
    EXPECT_NEAR(y, 0.95f + drop, 0.01f) << clip;
  }
}

TEST_F(HumanoidPoses, WalkStepsLeftThenRightOncePerLap) {
  // Placed on the Animator's own object to receive its events. The event's parameter names the
  // foot.
  struct Steps : Component {
    std::vector<std::string> feet;
    void OnAnimationEvent(const std::string& name, const std::string& param) override {
      if (name == "OnFootSound") feet.push_back(param);
    }
  };
  Animator* a = Model(Single("Walk"));
  auto* s = a->gameObject()->AddComponent<Steps>();
  engine.RunFrames(60);  // two laps of one second
  // Comparing the whole list checks the order and also that no step is lost or raised twice where
  // one lap meets the next.
  EXPECT_EQ(s->feet, (std::vector<std::string>{"left", "right", "left", "right"}));
}

TEST_F(HumanoidPoses, SameInputsSamePoses) {
  // The parameters follow from the loop index alone, with no clock and no random number. The
  // second run starts in an engine that is already 50 frames old, so the result must not depend on
  // the time passed before the figure was built.
  auto run = [&](std::vector<float>& out) {
    Animator* a = Model(Blend(HumanoidClips::StrafeBlend()));
    for (int i = 0; i < 50; ++i) {
      a->SetFloat("Forward", 0.8f * std::sin(0.1f * static_cast<float>(i)));
      a->SetFloat("StrafeDir", 0.8f * std::cos(0.07f * static_cast<float>(i)));
      engine.RunFrames(1);
    }
    for (auto& m : a->boneMatrices())
      for (int c = 0; c < 4; ++c) out.insert(out.end(), {m[c].x, m[c].y, m[c].z, m[c].w});
    glm::vec3 p = a->transform()->position();
    out.insert(out.end(), {p.x, p.y, p.z});
    engine.scene().Destroy(a->gameObject());
  };
  std::vector<float> a, b;
  run(a);
  run(b);
  // Equality to the last bit is meant here; a tolerance would hide a dependence on leftover state.
  EXPECT_EQ(a, b);
}

TEST(HumanoidMesh, EveryLookIsAValidLowPolyFigureInItsOwnColours) {
  std::set<std::tuple<float, float, float>> shirts;
  for (int i = 0; i < HumanoidLooks::kCount; ++i) {
    auto look = static_cast<HumanoidLook>(i);
    auto m = HumanoidMesh::Get(look);
    EXPECT_EQ(m->Validate(), "") << HumanoidLooks::Name(look);
    // Three indices make a triangle, so the limit is 600 triangles a figure.
    EXPECT_LT(m->indices.size() / 3, 600u) << "low poly";
    glm::vec3 s = HumanoidLooks::Palette(look).shirt;
    shirts.insert({s.x, s.y, s.z});
    // In the bind pose skinning changes nothing.
    std::vector<glm::mat4> identity(17, glm::mat4(1.0f));
    std::vector<glm::vec3> p;
    m->Skin(identity, p);
    EXPECT_EQ(p[5], m->vertices[5].position);
  }
  // The set swallows equal colours, so a full count proves that no two looks share a shirt colour.
  EXPECT_EQ(shirts.size(), static_cast<size_t>(HumanoidLooks::kCount));
  EXPECT_EQ(HumanoidLooks::ForRoleType(2), HumanoidLook::Police);
  EXPECT_EQ(HumanoidLooks::ForRoleType(7), HumanoidLook::Mafia);
  // A role type without a look of its own falls back to the civilian; the function does not fail
  // on unknown numbers.
  EXPECT_EQ(HumanoidLooks::ForRoleType(42), HumanoidLook::Civilians);
}

TEST_F(HumanoidPoses, BuiltModelHasItsBonesGripsAndMesh) {
  Animator* a = Model(Single("AimPistol"), HumanoidLook::Police);
  for (int r = 0; r < static_cast<int>(HumanBone::Count); ++r)
    EXPECT_NE(a->GetBoneTransform(static_cast<HumanBone>(r)), nullptr) << r;
  Transform* grip = a->transform()->FindDeep("RightHandGrip");
  ASSERT_TRUE(grip);
  // As a child of the right hand the grip follows the animated bone, so whatever is attached to it
  // moves along.
  EXPECT_EQ(grip->parent(), a->GetBoneTransform(HumanBone::RightHand));
  auto* body = a->gameObject()->GetComponent<HumanoidModel>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->look, HumanoidLook::Police);
  // The model uses the very mesh that Get hands out for the look, not a copy of its own.
  EXPECT_EQ(body->mesh, HumanoidMesh::Get(HumanoidLook::Police));
  // The pose has to be evaluated before the grip's direction means anything; until then the bones
  // are not in the aiming stance.
  engine.RunFrames(2);
  // In the pistol stance the grip's +Z points ahead.
  EXPECT_GT(grip->forward().z, 0.9f);
}

TEST_F(HumanoidPoses, ShowcaseSceneHoldsEveryFigureInItsPose) {
  content::HumanoidShowcase::Register(engine);
  ASSERT_TRUE(engine.LoadScene(content::HumanoidShowcase::kSceneName));
  engine.RunFrames(2);
  auto animators = engine.scene().FindObjectsOfType<Animator>();
  ASSERT_EQ(animators.size(), 8u);
  for (Animator* a : animators) {
    // Asserted before the avatar and the state are used below, which need an initialised animator.
    ASSERT_TRUE(a->isInitialized()) << a->gameObject()->name;
    float hips = a->BoneWorldPosition(a->avatar()->humanBone(HumanBone::Hips)).y;
    const std::string& state = a->GetCurrentAnimatorStateInfo(0).name();
    if (state == "Dying") {
      EXPECT_LT(hips, 0.3f) << "lying";
    }
    if (state == "SitCar") {
      // The seated pose puts the hips at 0.95 - 0.45 = 0.50 m above the model's root, and a root
      // raised by 0.45 m brings them back to 0.95. A figure left on the floor would show 0.50
      // here.
      EXPECT_NEAR(hips, 0.95f, 0.02f) << "on a seat 0.45 m up";
    }
    if (state == "Kick") {
      glm::vec3 foot = a->BoneWorldPosition(a->avatar()->humanBone(HumanBone::RightFoot));
      // A standing foot has its ankle bone at 0.06 m, so 0.6 is passed only with the leg raised. A
      // kick that ran on past its strike would have the foot down again.
      EXPECT_GT(foot.y, 0.6f) << "frozen at the kick's strike";
    }
  }
}
