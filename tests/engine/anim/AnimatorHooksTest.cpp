/*
 * Checks what an animator does for the components beside it: which hooks it calls and in what
 * order, when clip events fire, how root motion reaches the transform and which bone objects get
 * written. The tests put a controller on a model, add listeners where needed and step the engine
 * by frames of 1/30 s, so the expected times and distances are frame counts turned into seconds.
 * HookTaker implements the move hook and thereby takes root motion over, while EventCounter leaves
 * it with the animator.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

const glm::vec3 kX(1, 0, 0);

// Takes every animation hook and writes it down.
class HookTaker : public Component {
 public:
  explicit HookTaker(std::vector<std::string>* log) : log_(log) {}
  void Start() override { log_->push_back("start"); }
  void Update() override { log_->push_back("update"); }
  void LateUpdate() override { log_->push_back("late"); }
  // With this hook present the animator leaves the transform where it is. The deltas summed in
  // moved show that the motion was still handed out.
  void OnAnimatorMove() override {
    log_->push_back("move");
    if (auto* a = gameObject()->GetComponent<Animator>()) moved += a->deltaPosition();
  }
  void OnAnimatorIK(int layer) override { log_->push_back("ik:" + std::to_string(layer)); }
  void OnAnimationEvent(const std::string& name, const std::string& param) override {
    log_->push_back("event:" + name + (param.empty() ? "" : ":" + param));
  }
  glm::vec3 moved{0.0f};

 private:
  // Owned by the test, so it must outlive every frame that is run; hooks append in call order.
  std::vector<std::string>* log_;
};

// Listens to events only; leaves root motion to the animator.
class EventCounter : public Component {
 public:
  void OnAnimationEvent(const std::string& name, const std::string&) override { names.push_back(name); }
  int Count(const std::string& n) const { return static_cast<int>(std::count(names.begin(), names.end(), n)); }
  std::vector<std::string> names;
};

// The controller comes back uncompiled. A test that sets it on an animator by hand, without
// MakeModel, has to call Compile first.
std::shared_ptr<AnimatorController> OneLoop(std::shared_ptr<AnimationClip> clip) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Loop", clip);
  return c;
}

}  // namespace

using AnimatorEvents = AnimScene;

TEST_F(AnimatorEvents, EventAtHalfFiresOncePerLoopAlsoWhenAFrameStepsOverIt) {
  // Frames of 1/30 s at these speeds pass 1/30, 0.2, 0.45 and 1.3 laps: the event must still come
  // exactly once per lap.
  for (float speed : {1.0f, 6.0f, 13.5f, 39.0f}) {
    auto clip = Hold("loop", 1.0f, "Head", kX, 0.0f);
    clip->AddEvent(0.5f, "OnFootSound");
    SceneObject* o = MakeModel(OneLoop(clip), false, "m" + std::to_string(speed));
    auto* counter = o->AddComponent<EventCounter>();
    auto* a = o->GetComponent<Animator>();
    a->speed = speed;
    engine.RunFrames(60);
    float laps = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The event lies at k + 0.5 laps for k = 0, 1, 2 and so on, so floor(laps - 0.5) + 1 of them
    // have been passed. At speed 6, two seconds make 12 laps: floor(11.5) + 1 = 12. All four
    // speeds end on a whole lap, half a lap from the nearest event, so rounding in laps cannot
    // shift the count.
    int expected = static_cast<int>(std::floor(laps - 0.5f)) + 1;
    EXPECT_EQ(counter->Count("OnFootSound"), expected) << "speed " << speed << " laps " << laps;
    engine.scene().Destroy(o);
  }
}

TEST_F(AnimatorEvents, CarryTheirParameterAndComeFromTheFadingStateToo) {
  auto shot = Hold("shot", 0.5f, "Head", kX, 0.0f, false);
  shot->AddEvent(0.05f, "OnAttack", "first");
  shot->AddEvent(0.45f, "OnAttack", "late");
  auto c = std::make_shared<AnimatorController>();
  auto& l = c->AddLayer("Base Layer");
  l.AddState("Shoot", shot);
  l.AddState("Idle", Hold("idle", 1.0f, "Head", kX, 0.0f));
  SceneObject* o = MakeModel(c, false);
  std::vector<std::string> log;
  o->AddComponent<HookTaker>(&log);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(6);  // 0.2 s in: "first" fired
  // The fade lasts 15 frames, so the 12 frames run next end inside it. The shot needs another 0.25
  // s to reach its second event, which falls about 8 frames into the fade.
  a->CrossFadeInFixedTime("Idle", 0.5f);
  engine.RunFrames(12);  // the fading shot still reaches 0.45 s
  std::vector<std::string> events;
  // The log also holds start, update, move and late entries, which do not matter here.
  for (auto& l : log)
    if (l.rfind("event:", 0) == 0) events.push_back(l);
  EXPECT_EQ(events, (std::vector<std::string>{"event:OnAttack:first", "event:OnAttack:late"}));
}

TEST_F(AnimatorEvents, HooksComeInFrameOrderAndStartRunsFirst) {
  auto clip = Walker("walk", 1.0f, 1.5f);
  clip->AddEvent(0.0f, "OnFootSound", "left");
  auto c = std::make_shared<AnimatorController>();
  auto& base = c->AddLayer("Base Layer");
  base.ikPass = true;
  base.AddState("Walk", clip);
  // This layer has no IK pass, so index 1 must be missing between ik:0 and ik:2.
  auto& upper = c->AddLayer("Upper", 1.0f);
  upper.AddState("Still");
  c->AddLayer("Seat", 0.0f).ikPass = true;
  c->layers()[2].AddState("Sit");

  std::vector<std::string> log;
  SceneObject* o = MakeModel(c, false);
  auto* t = o->AddComponent<HookTaker>(&log);
  engine.RunFrames(1);
  // Start before anything; the IK hook once per IK layer, also at weight 0; the event at the
  // state's start time on its first update.
  EXPECT_EQ(log,
            (std::vector<std::string>{"start", "update", "move", "ik:0", "ik:2", "event:OnFootSound:left", "late"}));
  EXPECT_NEAR(t->moved.z, 1.5f / 30.0f, 1e-4f);
  EXPECT_EQ(o->transform()->position(), glm::vec3(0.0f)) << "a component took the root motion";
}

TEST_F(AnimatorEvents, ComponentAddedMidFrameStartsBeforeItsFirstEvent) {
  auto clip = Hold("loop", 0.2f, "Head", kX, 0.0f);
  // 0.02 s lies within the first frame of 0.033 s, so the event is due in the same frame in which
  // the component arrives.
  clip->AddEvent(0.02f, "Tick");
  SceneObject* o = MakeModel(OneLoop(clip), false);
  std::vector<std::string> log;
  struct Adder : Component {
    std::vector<std::string>* log = nullptr;
    bool done = false;
    void Update() override {
      // Without this guard each further frame would add another HookTaker to the same log.
      if (done) return;
      done = true;
      gameObject()->AddComponent<HookTaker>(log);
    }
  };
  // The pointer must be set before the first frame, because Update passes it straight to the new
  // component.
  o->AddComponent<Adder>()->log = &log;
  engine.RunFrames(1);  // the tick comes in this frame's animation phase, before its start phase
  // Guards the three-entry range below. The newcomer logs no update ahead of its move, and
  // whatever follows the third entry is left open.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"start", "move", "event:Tick"}));
}

TEST_F(AnimatorEvents, MaskedOutLayerAtWeightZeroFiresNothing) {
  auto base = Hold("idle", 1.0f, "Head", kX, 0.0f);
  auto aim = Hold("aim", 0.5f, "Head", kX, 0.0f);
  aim->AddEvent(0.25f, "OnAttack");
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Idle", base);
  // No mask is set on this layer; its weight of 0 is all that keeps it silent.
  c->AddLayer("Upper", 0.0f).AddState("Aim", aim);
  SceneObject* o = MakeModel(c, false);
  auto* counter = o->AddComponent<EventCounter>();
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(30);
  EXPECT_EQ(counter->Count("OnAttack"), 0);
  a->SetLayerWeight(1, 1.0f);
  engine.RunFrames(30);
  // 30 frames are 1 s, or two laps of the 0.5 s clip. Two whole laps contain the 0.25 s event
  // twice wherever in the lap they begin, so it does not matter whether the layer's clock ran at
  // weight 0.
  EXPECT_EQ(counter->Count("OnAttack"), 2);
}

using AnimatorRootMotion = AnimScene;

TEST_F(AnimatorRootMotion, MovesTheTransformAlongItsOwnFacingWhenNobodyTakesIt) {
  auto turnWalk = std::make_shared<AnimationClip>("walk", 1.0f, true);
  turnWalk->AddRootPositionKey(0.0f, glm::vec3(0.0f));
  turnWalk->AddRootPositionKey(1.0f, glm::vec3(0.0f, 0.0f, 2.0f));
  SceneObject* o = MakeModel(OneLoop(turnWalk), false);
  o->transform()->SetRotation(Mathf::Euler(0.0f, 90.0f, 0.0f));  // facing +X
  o->transform()->SetLocalScale(glm::vec3(0.5f));                // half size, half the stride
  engine.RunFrames(30);
  glm::vec3 p = o->transform()->position();
  // One lap carries 2 m along local +Z; the yaw turns that to +X and the scale halves it to 1 m.
  // Covered in 1 s, this also gives the velocity of 1 m/s.
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  auto* a = o->GetComponent<Animator>();
  EXPECT_NEAR(glm::length(a->velocity()), 1.0f, 1e-3f);

  a->applyRootMotion = false;
  engine.RunFrames(30);
  EXPECT_NEAR(o->transform()->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(a->deltaPosition().x, 1.0f / 30.0f, 1e-4f) << "the delta is still there for whoever wants it";
}

TEST_F(AnimatorRootMotion, TurnsInPlace) {
  auto turn = std::make_shared<AnimationClip>("turn", 1.0f, true);
  turn->AddRootRotationKey(0.0f, glm::quat(1, 0, 0, 0));
  turn->AddRootRotationKey(0.5f, Mathf::AngleAxis(45.0f, {0, 1, 0}));
  turn->AddRootRotationKey(1.0f, Mathf::AngleAxis(90.0f, {0, 1, 0}));
  SceneObject* o = MakeModel(OneLoop(turn), false);
  engine.RunFrames(45);  // 1.5 laps: 135 degrees
  // The clip ends at 90 degrees and begins again at 0, so the wrap has to build on the turn
  // already made: 90 from the full lap plus 45 from the half. Falling back at the seam would leave
  // only 45.
  EXPECT_NEAR(Mathf::EulerAngles(o->transform()->rotation()).y, 135.0f, 0.2f);
  EXPECT_NEAR(glm::length(o->transform()->position()), 0.0f, 1e-5f);
}

TEST_F(AnimatorRootMotion, DisabledOrInactiveAnimatorDoesNothing) {
  SceneObject* o = MakeModel(OneLoop(Walker("walk", 1.0f, 3.0f)), false);
  auto* a = o->GetComponent<Animator>();
  a->SetEnabled(false);
  engine.RunFrames(10);
  EXPECT_EQ(o->transform()->position(), glm::vec3(0.0f));
  a->SetEnabled(true);
  // No frame runs between enabling and this call, so the second stretch tests the object's active
  // flag by itself.
  o->SetActive(false);
  engine.RunFrames(10);
  EXPECT_EQ(o->transform()->position(), glm::vec3(0.0f));
  EXPECT_EQ(module->animatorCount(), 0u);
  o->SetActive(true);
  engine.RunFrames(10);
  // Only the last 10 frames count: 3 m/s for a third of a second is 1 m. Making up for the 20 idle
  // frames would give 3 m.
  EXPECT_NEAR(o->transform()->position().z, 1.0f, 1e-3f);
}

TEST_F(AnimatorRootMotion, BoneObjectsFollowThePose) {
  auto c = OneLoop(Hold("bent", 1.0f, "LeftLowerLeg", kX, 90.0f));
  SceneObject* o = MakeModel(c);
  engine.RunFrames(1);
  auto* a = o->GetComponent<Animator>();
  Transform* foot = a->GetBoneTransform(HumanBone::LeftFoot);
  ASSERT_TRUE(foot);
  // Knee at 0.48 m; the shin now points back along -Z.
  EXPECT_NEAR(foot->position().y, 0.48f, 1e-4f);
  // The foot rests 0.42 m below the knee, and 90 degrees about +X turn -Y into -Z, so that whole
  // length passes from y to z.
  EXPECT_NEAR(foot->position().z, -0.42f, 1e-4f);
  EXPECT_NEAR(glm::distance(a->BoneWorldPosition(a->avatar()->humanBone(HumanBone::LeftFoot)), foot->position()), 0.0f,
              1e-5f);
  // The pivot sits between the feet.
  glm::vec3 right = a->GetBoneTransform(HumanBone::RightFoot)->position();
  EXPECT_LT(glm::distance(a->pivotPosition(), (foot->position() + right) * 0.5f), 1e-5f);
}

// A bone the pose holds still is not written again: it and what hangs from it keep their versions
// (nothing below it needs telling), while a swinging bone's chain changes every frame, and a
// model moved as a whole still reaches every bone.
TEST_F(AnimatorRootMotion, OnlyBonesThatMoveAreWritten) {
  auto clip = Swing("wave", 1.0f, true, "RightUpperArm", kX, 0.0f, 90.0f);
  clip->AddRotationKey("LeftLowerLeg", 0.0f, Mathf::AngleAxis(30.0f, kX));
  clip->AddRotationKey("LeftLowerLeg", 1.0f, Mathf::AngleAxis(30.0f, kX));
  SceneObject* o = MakeModel(OneLoop(clip));
  auto* a = o->GetComponent<Animator>();
  // The first writes must be over before versions are taken as a baseline.
  engine.RunFrames(2);
  Transform* knee = a->GetBoneTransform(HumanBone::LeftLowerLeg);
  Transform* foot = a->GetBoneTransform(HumanBone::LeftFoot);
  Transform* hand = a->GetBoneTransform(HumanBone::RightHand);
  ASSERT_TRUE(knee && foot && hand);
  // A plain child of the hand and no bone, to show that changes also reach objects hung on the
  // skeleton.
  SceneObject* held = engine.scene().CreateObject("held", hand->gameObject());
  const glm::vec3 footBefore = foot->position();
  const uint64_t kneeV = knee->version(), footV = foot->version();
  uint64_t handV = hand->version(), heldV = held->transform()->version();
  for (int i = 0; i < 3; ++i) {
    engine.RunFrames(1);
    EXPECT_EQ(knee->version(), kneeV) << "frame " << i;
    EXPECT_EQ(foot->version(), footV) << "frame " << i;
    EXPECT_NE(hand->version(), handV) << "frame " << i;
    EXPECT_NE(held->transform()->version(), heldV) << "frame " << i;
    handV = hand->version();
    heldV = held->transform()->version();
    EXPECT_LT(glm::distance(held->transform()->position(), hand->position()), 1e-5f);
  }
  EXPECT_LT(glm::distance(foot->position(), footBefore), 1e-6f);
  EXPECT_NEAR(Mathf::Angle(knee->localRotation(), Mathf::AngleAxis(30.0f, kX)), 0.0f, 0.01f);
  o->transform()->SetPosition({0, 0, 3});
  // No frame has run since the move, so the new version and position come through the transform
  // hierarchy, not from a write by the animator.
  EXPECT_NE(foot->version(), footV);
  EXPECT_NEAR(foot->position().z - footBefore.z, 3.0f, 1e-5f);
}

TEST_F(AnimatorRootMotion, MisplacedBoneObjectIsLeftAloneWithAWarning) {
  Log::StartCapture();
  SceneObject* o = engine.scene().CreateObject("m");
  MakeBoneObjects(engine.scene(), o, *rig);
  // Hang the head off the chest instead of the neck.
  Transform* head = o->transform()->FindDeep("Head");
  // The wrong parent has to be in place before the animator is added and looks up its bone
  // objects.
  head->SetParent(o->transform()->FindDeep("Chest"));
  auto c = OneLoop(Hold("nod", 1.0f, "Head", kX, 30.0f));
  c->Compile();
  auto* a = o->AddComponent<Animator>();
  a->SetAvatar(rig);
  a->SetController(c);
  engine.RunFrames(2);
  EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), nullptr);
  EXPECT_TRUE(Log::CapturedContains("bone object 'Head'", LogLevel::Warning));
  // The clip asks for a 30 degree nod, so an angle of 0 shows that the head object was not
  // written.
  EXPECT_NEAR(Mathf::Angle(head->localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
  Log::StopCapture();
}
