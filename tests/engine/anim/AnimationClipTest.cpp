/*
 * Checks clip sampling, validation, event firing and root motion by calling AnimationClip directly
 * on small hand-built clips, then checks blend weights as plain arithmetic. The last test joins
 * the two: it puts a blend tree of walking clips into a controller, lets the fixture compile it
 * and attach it to a model, and reads lap length and distance walked from the running Animator.
 * Event intervals are given in laps rather than seconds, which shows wherever a clip is not 1 s
 * long.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/anim/BlendTree.h"

using namespace engine;
using namespace animtest;

namespace {

// Collects function names in the order the clip reports them. Without includeStart the start point
// is left out and the end point counts, so consecutive frames that share a point do not report it
// twice.
std::vector<std::string> Passed(const AnimationClip& c, float from, float to, bool includeStart = false) {
  std::vector<std::string> out;
  c.ForEachEventPassed(from, to, includeStart, [&](const AnimationEvent& e) { out.push_back(e.functionName); });
  return out;
}

}  // namespace

TEST(AnimationClip, SamplesBetweenKeysAndHoldsAtTheEnds) {
  auto c = Swing("s", 1.0f, false, "Head", {0, 1, 0}, 0.0f, 90.0f);
  const BoneTrack* t = c->FindTrack("Head");
  ASSERT_TRUE(t);
  // Yaw is read through Euler angles, so the 0 to 90 degree swing gives 45 at half time. Times
  // outside the keys hold the nearest key: -1 gives 0 and 2 gives 90.
  auto yaw = [&](float time) { return Mathf::EulerAngles(AnimationClip::Sample(t->rotation, time)).y; };
  EXPECT_NEAR(yaw(-1.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(yaw(0.5f), 45.0f, 1e-3f);
  EXPECT_NEAR(yaw(2.0f), 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(c->ClipTime(1.7f), 1.0f);
  // The same clip is switched to looping, so time now wraps instead of clamping, also below zero:
  // -0.25 becomes 0.75.
  c->loop = true;
  EXPECT_NEAR(c->ClipTime(1.25f), 0.25f, 1e-6f);
  EXPECT_NEAR(c->ClipTime(-0.25f), 0.75f, 1e-6f);
}

TEST(AnimationClip, ValidateNamesWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(AnimationClip&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"fine", [](AnimationClip&) {}, ""},
      {"zero length", [](AnimationClip& c) { c.length = 0.0f; }, "has length"},
      {"key past the end", [](AnimationClip& c) { c.AddPositionKey("Hips", 1.5f, glm::vec3(0)); }, "outside the clip"},
      {"root key before 0", [](AnimationClip& c) { c.AddRootPositionKey(-0.1f, glm::vec3(0)); }, "root curve"},
      {"event past the end", [](AnimationClip& c) { c.AddEvent(3.0f, "OnFootSound"); }, "event 'OnFootSound'"},
      {"event without a name", [](AnimationClip& c) { c.AddEvent(0.5f, ""); }, "without a name"},
  };
  for (const Case& k : cases) {
    // A fresh clip with one good key for each case, so that the damage is the sole thing Validate
    // can object to.
    AnimationClip c("clip", 1.0f, true);
    c.AddRotationKey("Head", 0.0f, glm::quat(1, 0, 0, 0));
    k.damage(c);
    std::string v = c.Validate();
    // The undamaged case needs its own branch: a search for a text of no length succeeds in any
    // string and would hide an unexpected complaint.
    if (std::string(k.message).empty())
      EXPECT_EQ(v, "") << k.what;
    else
      EXPECT_NE(v.find(k.message), std::string::npos) << k.what << ": " << v;
  }
}

TEST(AnimationClipEvents, PassedOncePerLapWhateverTheStep) {
  AnimationClip c("loop", 1.0f, true);
  c.AddEvent(0.5f, "Mid");
  // Over ten laps the event fires ten times, however the time is cut into frames.
  for (float step : {1.0f / 30.0f, 0.2f, 0.45f, 0.5f, 0.999f, 1.0f, 1.3f, 3.7f}) {
    int fired = 0;
    float t = 0.0f;
    // The start point counts in the first frame alone. Later frames begin where the previous one
    // ended, and that point has already been counted.
    bool first = true;
    while (t < 10.0f - 1e-6f) {
      // The last frame is cut off at lap 10. A step of 3.7 gives 0 to 3.7, 3.7 to 7.4 and 7.4 to
      // 10, which pass 4, 3 and 3 events.
      float next = std::min(10.0f, t + step);
      fired += static_cast<int>(Passed(c, t, next, first).size());
      first = false;
      t = next;
    }
    EXPECT_EQ(fired, 10) << "step " << step;
  }
}

TEST(AnimationClipEvents, IntervalEnds) {
  AnimationClip c("loop", 2.0f, true);
  c.AddEvent(0.0f, "Start");
  c.AddEvent(1.0f, "Mid");
  c.AddEvent(2.0f, "End");  // the end of a loop is the start of the next lap
  // Bounds are laps of a 2 s clip, so Mid at 1 s sits at 0.5. Start and End share the lap boundary
  // and are reported together.
  EXPECT_EQ(Passed(c, 0.0f, 0.1f, true), (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(Passed(c, 0.0f, 0.1f, false), (std::vector<std::string>{}));
  EXPECT_EQ(Passed(c, 0.4f, 0.5f), (std::vector<std::string>{"Mid"}));
  EXPECT_EQ(Passed(c, 0.5f, 0.6f), (std::vector<std::string>{}));
  EXPECT_EQ(Passed(c, 0.9f, 1.0f), (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(Passed(c, 0.6f, 0.4f), (std::vector<std::string>{"Mid"})) << "playing backwards";

  AnimationClip once("once", 1.0f, false);
  once.AddEvent(1.0f, "Done");
  // Without looping, lap 1 is the last point that can be passed: 0.9 to 1.4 crosses it, 1.4 to 2.4
  // does not.
  EXPECT_EQ(Passed(once, 0.9f, 1.4f), (std::vector<std::string>{"Done"}));
  EXPECT_EQ(Passed(once, 1.4f, 2.4f), (std::vector<std::string>{})) << "a clip that has ended fires nothing more";
}

TEST(AnimationClipRootMotion, CountsLapsAndTurnsWithTheCharacter) {
  auto walk = Walker("walk", 1.0f, 1.5f);
  EXPECT_NEAR(walk->RootMotion(0.0f, 0.5f).position.z, 0.75f, 1e-5f);
  // 1.5 laps at 1.5 m each, across two lap boundaries. Comparing only the wrapped positions, 0.75
  // and 0.25, would give a step backwards.
  EXPECT_NEAR(walk->RootMotion(0.75f, 2.25f).position.z, 2.25f, 1e-4f);
  EXPECT_NEAR(walk->RootMotion(0.5f, 0.25f).position.z, -0.375f, 1e-5f);

  // A quarter turn per lap while stepping 1 m forward along the way.
  AnimationClip turn("turn", 1.0f, true);
  turn.AddRootRotationKey(0.0f, glm::quat(1, 0, 0, 0));
  turn.AddRootRotationKey(1.0f, Mathf::AngleAxis(90.0f, {0, 1, 0}));
  RootDelta d = turn.RootMotion(0.0f, 2.0f);
  glm::vec3 f = d.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.z, -1.0f, 1e-4f) << "two quarter turns face backwards";

  AnimationClip arc("arc", 1.0f, true);
  arc.AddRootRotationKey(0.0f, glm::quat(1, 0, 0, 0));
  arc.AddRootRotationKey(1.0f, Mathf::AngleAxis(90.0f, {0, 1, 0}));
  arc.AddRootPositionKey(0.0f, glm::vec3(0.0f));
  arc.AddRootPositionKey(1.0f, glm::vec3(0.0f, 0.0f, 1.0f));
  // The second lap's step has to be turned by the rotation gained in the first. Plain summing
  // would give x = 0 and z = 2.
  RootDelta two = arc.RootMotion(0.0f, 2.0f);
  // Lap one goes 1 m along +Z; lap two starts facing +X, so it goes 1 m along +X.
  EXPECT_NEAR(two.position.x, 1.0f, 1e-4f);
  EXPECT_NEAR(two.position.z, 1.0f, 1e-4f);
}

TEST(AnimationClipRootMotion, HeightStaysInThePose) {
  AnimationClip sit("sit", 1.0f, false);
  sit.AddRootPositionKey(0.0f, glm::vec3(0.0f));
  sit.AddRootPositionKey(1.0f, glm::vec3(0.0f, -0.45f, 0.2f));
  RootDelta d = sit.RootMotion(0.0f, 1.0f);
  // The 0.45 m drop is left out of the motion delta and is read from RootHeight instead, while the
  // 0.2 m forward move stays in the delta.
  EXPECT_FLOAT_EQ(d.position.y, 0.0f);
  EXPECT_NEAR(d.position.z, 0.2f, 1e-6f);
  EXPECT_NEAR(sit.RootHeight(1.0f), -0.45f, 1e-6f);
}

TEST(BlendTreeWeights, OneDimension) {
  const float th[] = {0.0f, 0.5f, 0.8f, 1.5f};
  struct Case {
    float x;
    float w[4];
  };
  // Beyond the outer thresholds the end child takes all the weight. 1.15 lies (1.15 - 0.8) / 0.7 =
  // 0.5 of the way between the last two children.
  const Case cases[] = {
      {-1.0f, {1, 0, 0, 0}}, {0.0f, {1, 0, 0, 0}},        {0.25f, {0.5f, 0.5f, 0, 0}}, {0.5f, {0, 1, 0, 0}},
      {0.8f, {0, 0, 1, 0}},  {1.15f, {0, 0, 0.5f, 0.5f}}, {9.0f, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    float w[4];
    BlendTree::Weights1D(th, 4, c.x, w);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-5f) << "x=" << c.x << " child " << i;
  }
}

TEST(BlendTreeWeights, TwoDimensionsSumToOneAndHitTheirPoints) {
  const glm::vec2 pts[] = {{0, 0}, {0, 0.8f}, {0.8f, 0}, {-0.8f, 0}, {0, -0.8f}};
  // (-2, 1) lies outside the area spanned by the points, where the weights must still be
  // non-negative and sum to one.
  for (glm::vec2 p :
       {glm::vec2(0, 0), glm::vec2(0.8f, 0), glm::vec2(0.3f, 0.5f), glm::vec2(-2, 1), glm::vec2(0, -0.4f)}) {
    float w[5];
    BlendTree::Weights2D(pts, 5, p, w);
    float sum = 0;
    for (float x : w) {
      EXPECT_GE(x, 0.0f);
      sum += x;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
  }
  float w[5];
  BlendTree::Weights2D(pts, 5, {0.8f, 0}, w);
  EXPECT_NEAR(w[2], 1.0f, 1e-5f);
  // Half way from the centre to (0, -0.8), so these two children share the weight equally.
  BlendTree::Weights2D(pts, 5, {0, -0.4f}, w);
  EXPECT_NEAR(w[0], 0.5f, 1e-5f);
  EXPECT_NEAR(w[4], 0.5f, 1e-5f);
}

using BlendTreeInAnimator = AnimScene;

TEST_F(BlendTreeInAnimator, LocomotionBlendFollowsItsParameterInStep) {
  auto tree = std::make_shared<BlendTree>();
  tree->blendParameter = "Forward";
  tree->Add(Walker("Idle", 2.0f, 0.0f), 0.0f)
      .Add(Walker("Walk", 1.0f, 1.5f), 0.5f)
      .Add(Walker("Run", 0.7f, 4.0f), 0.8f);
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Forward", AnimatorParameterType::Float);
  c->AddLayer("Base Layer").AddState("Grounded", Motion(std::shared_ptr<const BlendTree>(tree)));
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  struct Case {
    float forward;
    float length;  // weighted average of the children's lengths
    float speed;   // m/s of root motion
  };
  // Half way the lap is 0.85 s long and covers half of each child's stride: 0.75 m + 1.4 m.
  for (const Case& k : {Case{0.5f, 1.0f, 1.5f}, Case{0.8f, 0.7f, 4.0f}, Case{0.65f, 0.85f, 2.15f / 0.85f}}) {
    a->SetFloat("Forward", k.forward);
    // The start is read anew for each case because the same model keeps walking. Thirty frames are
    // one second, so the distance in metres equals the speed in m/s.
    glm::vec3 start = o->transform()->position();
    engine.RunFrames(30);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, k.length, 1e-4f) << k.forward;
    EXPECT_NEAR(glm::length(o->transform()->position() - start), k.speed, 0.02f * k.speed) << k.forward;
  }
}
