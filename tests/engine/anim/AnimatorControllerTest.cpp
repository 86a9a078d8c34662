/*
 * Drives Animator through small controllers and checks state changes, blending, timing, parameters
 * and compilation. Test states mostly hold one bone at a fixed angle, so the angle read from the
 * pose tells directly how far a blend has come. The fixture compiles a controller if needed before
 * attaching it; parameters and requests set on the animator are then acted on as frames run. Frame
 * counts matter throughout: RunFrames advances 1/30 s per frame, and a condition-driven fade
 * spends its first frame at weight 0. Two compile tests work on the controller alone, without a
 * scene.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

const glm::vec3 kX(1, 0, 0);

// Two held poses of the left upper arm, 0 and 90 degrees, and a bool that moves between them.
std::shared_ptr<AnimatorController> TwoStates(float duration = 0.2f, bool fixed = true, bool back = true) {
  // Returned uncompiled, so a test can still add parameters, layers or states. A is added first
  // and is therefore where the layer starts.
  auto c = std::make_shared<AnimatorController>();
  c->name = "two";
  c->AddParameter("Go", AnimatorParameterType::Bool);
  c->AddParameter("Jump", AnimatorParameterType::Trigger);
  auto& l = c->AddLayer("Base Layer");
  l.AddState("A", Hold("a", 1.0f, "LeftUpperArm", kX, 0.0f))
      .AddTransition("B")
      .When(AnimatorConditionMode::If, "Go")
      .Duration(duration, fixed);
  auto& b = l.AddState("B", Hold("b", 1.0f, "LeftUpperArm", kX, 90.0f));
  // Tests that request B directly leave the way back out. Go is clear there, so the IfNot
  // condition would hold at once and pull the animator back to A.
  if (back) b.AddTransition("A").When(AnimatorConditionMode::IfNot, "Go").Duration(duration, fixed);
  return c;
}

}  // namespace

using AnimatorTransitions = AnimScene;

TEST_F(AnimatorTransitions, FiresOnItsConditionAndBlendsOverItsDuration) {
  SceneObject* o = MakeModel(TwoStates(0.2f));
  auto* a = o->GetComponent<Animator>();
  // Go is still clear, so three frames must leave the animator in A at 0 degrees.
  engine.RunFrames(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), 0.0f, 1e-3f);

  a->SetBool("Go", true);
  engine.RunFrames(1);  // the transition starts: weight 0
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), 0.0f, 1e-3f);

  engine.RunFrames(3);  // 0.1 s of a 0.2 s fade: half way
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), 45.0f, 0.5f);
  // The state being left answers the state test until the fade completes.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  // A state answers to its short name as well as to the name prefixed with its layer.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.A"));

  // Six frames after the start make the full 0.2 s. B becomes the current state and there is no
  // next state any more.
  engine.RunFrames(3);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).valid());
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), 90.0f, 1e-2f);
}

TEST_F(AnimatorTransitions, BlendIsMonotonicFrameByFrame) {
  SceneObject* o = MakeModel(TwoStates(0.5f));
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  a->SetBool("Go", true);
  // Starts below the smallest expected angle so the first comparison passes; the tolerance absorbs
  // rounding between frames.
  float last = -1.0f;
  // A 0.5 s fade is 15 frames, plus the starting frame at weight 0, so the sixteenth ends exactly
  // at 90 degrees.
  for (int i = 0; i < 16; ++i) {
    engine.RunFrames(1);
    float ang = LocalAngle(*a, "LeftUpperArm", kX);
    EXPECT_GE(ang, last - 1e-4f) << "frame " << i;
    last = ang;
  }
  EXPECT_NEAR(last, 90.0f, 1e-2f);
}

TEST_F(AnimatorTransitions, NormalisedDurationIsAFractionOfTheSourceLength) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Go", AnimatorParameterType::Bool);
  auto& l = c->AddLayer("Base Layer");
  // A 2 s source with a 0.1 normalised fade: 0.2 s, six frames.
  l.AddState("A", Hold("a", 2.0f, "LeftUpperArm", kX, 0.0f))
      .AddTransition("B")
      .When(AnimatorConditionMode::If, "Go")
      .Duration(0.1f, false);
  l.AddState("B", Hold("b", 1.0f, "LeftUpperArm", kX, 90.0f));
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  a->SetBool("Go", true);
  // The first of the six frames starts the fade at weight 0, so five have advanced it, to 5/6. The
  // seventh completes it.
  engine.RunFrames(6);
  EXPECT_TRUE(a->IsInTransition(0));
  engine.RunFrames(1);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimatorTransitions, TriggerStaysSetUntilConsumedAndFiresOnce) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Jump", AnimatorParameterType::Trigger);
  c->AddParameter("Ready", AnimatorParameterType::Bool);
  auto& l = c->AddLayer("Base Layer");
  // Idle only listens to the trigger once Ready; Jump goes back to Idle at its end.
  l.AddState("Wait", Hold("w", 1.0f, "Head", kX, 0.0f))
      .AddTransition("Idle")
      .When(AnimatorConditionMode::If, "Ready")
      .Duration(0.0f);
  l.AddState("Idle", Hold("i", 1.0f, "Head", kX, 0.0f))
      .AddTransition("Jump")
      .When(AnimatorConditionMode::If, "Jump")
      .Duration(0.0f);
  // No condition, just an exit time of one full lap, so the 0.3 s jump leaves by itself after
  // about nine frames.
  l.AddState("Jump", Hold("j", 0.3f, "Head", kX, 30.0f, false)).AddTransition("Idle").ExitTime(1.0f).Duration(0.0f);
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);

  a->SetTrigger("Jump");
  engine.RunFrames(5);  // nothing listens yet: the trigger waits
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Wait"));
  // GetBool also reads triggers, which lets the test see that this one is still pending.
  EXPECT_TRUE(a->GetBool("Jump"));

  a->SetBool("Ready", true);
  int jumps = 0;
  bool wasJump = false;
  // Counts entries into Jump, not frames spent there. Sixty frames are 2 s, long enough for
  // several 0.3 s jumps if the trigger were not cleared by the first.
  for (int i = 0; i < 60; ++i) {
    engine.RunFrames(1);
    bool isJump = a->GetCurrentAnimatorStateInfo(0).IsName("Jump");
    if (isJump && !wasJump) ++jumps;
    wasJump = isJump;
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_FALSE(a->GetBool("Jump"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  // Resetting a trigger that is already clear does no harm. The set and reset that follow happen
  // between two updates, so no transition sees the trigger.
  a->ResetTrigger("Jump");
  a->SetTrigger("Jump");
  a->ResetTrigger("Jump");  // withdrawn before any update: no jump
  engine.RunFrames(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// An exit time below one is a point to be crossed in each lap, not a threshold on total time.
// Comparing the running time of 1.13 laps with 0.8 would leave the loop as soon as the flag is
// set.
TEST_F(AnimatorTransitions, ExitTimeBelowOneFiresOnEveryLapPastIt) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Stop", AnimatorParameterType::Bool);
  auto& l = c->AddLayer("Base Layer");
  l.AddState("Loop", Hold("loop", 1.0f, "Head", kX, 0.0f))
      .AddTransition("End")
      .When(AnimatorConditionMode::If, "Stop")
      .ExitTime(0.8f)
      .Duration(0.0f);
  l.AddState("End", Hold("end", 1.0f, "Head", kX, 10.0f));
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(33);  // 1.1 laps: past this lap's exit point but the flag is clear
  a->SetBool("Stop", true);
  engine.RunFrames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop")) << "must wait for 0.8 of the next lap";
  // 52 frames in total are 1.73 laps, just short of the exit point at 1.8. Three more make 1.83
  // and cross it.
  engine.RunFrames(18);  // lap time 0.8 is at frame 54
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  engine.RunFrames(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("End"));
}

// Die stays set, so the any-state condition keeps holding while Dying plays. The transition must
// not fire into the state it is already in, or the death pose would never get past its beginning.
TEST_F(AnimatorTransitions, AnyStateTransitionDoesNotRestartItsOwnDestination) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Die", AnimatorParameterType::Bool);
  auto& l = c->AddLayer("Base Layer");
  l.AddState("Grounded", Hold("g", 1.0f, "Head", kX, 0.0f));
  l.AddState("Dying", Hold("d", 1.0f, "Head", kX, 40.0f, false));
  l.AddAnyStateTransition("Dying").When(AnimatorConditionMode::If, "Die").Duration(0.0f);
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(2);
  a->SetBool("Die", true);
  engine.RunFrames(1);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dying"));
  engine.RunFrames(15);
  // Fifteen frames of a 1 s clip give 0.5. A restart in each frame would keep the time near zero.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f) << "re-entered every frame";
}

using AnimatorCrossFade = AnimScene;

TEST_F(AnimatorCrossFade, ByNameReachesTheStateAndAnswersForTheSourceMeanwhile) {
  SceneObject* o = MakeModel(TwoStates(0.2f, true, false));
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(2);
  // A 0.1 s fade is three frames. The source state keeps answering as the current one from the
  // request until the fade is complete.
  a->CrossFadeInFixedTime("B", 0.1f);
  // A request takes effect at the next update.
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  engine.RunFrames(1);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
  // These three frames together with the one before are enough to finish the fade, after which the
  // pose is fully B.
  engine.RunFrames(3);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), 90.0f, 1e-2f);
}

TEST_F(AnimatorCrossFade, OffsetsAndImmediatePlay) {
  struct Case {
    const char* what;
    std::function<void(Animator*)> request;
    float expectTime;  // normalised time of B after one update
  };
  // B's clip lasts 1 s, so an offset of 0.5 s and a normalised offset of 0.5 mean the same point.
  // The zero fades make B current at once, without a source state to wait for.
  const Case cases[] = {
      {"play at 0.25", [](Animator* a) { a->Play("B", 0, 0.25f); }, 0.25f + 2.0f / 30.0f},
      {"fixed offset 0.5 s", [](Animator* a) { a->CrossFadeInFixedTime("B", 0.0f, -1, 0.5f); }, 0.5f + 2.0f / 30.0f},
      {"normalised offset 0.75", [](Animator* a) { a->CrossFade("B", 0.0f, 0, 0.75f); }, 0.75f + 2.0f / 30.0f},
  };
  for (const Case& c : cases) {
    SceneObject* o = MakeModel(TwoStates(0.2f, true, false), true, c.what);
    auto* a = o->GetComponent<Animator>();
    engine.RunFrames(1);
    c.request(a);
    // Both frames advance B, including the one that carries out the request, which is why 2/30 is
    // added to the offset.
    engine.RunFrames(2);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("B")) << c.what;
    EXPECT_NEAR(info.normalizedTime, c.expectTime, 1e-3f) << c.what;
    // Removes the model so that the next case starts with its own animator in state A.
    engine.scene().Destroy(o);
  }
}

// A new fade may begin while another is running. It must start from the blended pose then on
// display, because starting from either pure state would make the arm jump.
TEST_F(AnimatorCrossFade, InterruptingAFadeContinuesFromWhatIsShown) {
  auto c = TwoStates(0.2f, true, false);
  auto& l = c->layers()[0];
  l.AddState("C", Hold("c", 1.0f, "LeftUpperArm", kX, -90.0f));
  c->Compile();
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  a->CrossFadeInFixedTime("B", 0.3f);
  engine.RunFrames(4);  // three frames into a nine-frame fade
  float before = LocalAngle(*a, "LeftUpperArm", kX);
  // Makes sure the first fade has visibly moved the arm; with the arm still near A, continuing and
  // starting over would look alike.
  ASSERT_GT(before, 10.0f);
  a->CrossFadeInFixedTime("C", 0.3f);
  engine.RunFrames(1);
  float after = LocalAngle(*a, "LeftUpperArm", kX);
  // One ninth of the way from the pose on screen to C; starting over from A would show about -13.
  glm::quat shown = Mathf::AngleAxis(before, kX), c90 = Mathf::AngleAxis(-90.0f, kX);
  // Goes through the quaternion blend rather than a straight division of the angle, since the two
  // can differ over so wide an arc. The fabs and acos drop the sign, so this compares correctly
  // while the arm is still on B's side of zero.
  float expected = 2.0f * std::acos(std::min(1.0f, std::fabs(Mathf::Lerp(shown, c90, 1.0f / 9.0f).w))) * Mathf::Rad2Deg;
  EXPECT_NEAR(after, expected, 0.5f) << "the pose jumped when the fade was interrupted";
  // A was showing more than B, so A stays the current state for the tests.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("C"));
  // A 0.3 s fade is nine frames, so ten more after the first leave a margin and the arm rests at
  // C.
  engine.RunFrames(10);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("C"));
  EXPECT_NEAR(LocalAngle(*a, "LeftUpperArm", kX), -90.0f, 1e-2f);
}

TEST_F(AnimatorCrossFade, UnknownStateIsIgnoredWithOneWarning) {
  Log::StartCapture();
  SceneObject* o = MakeModel(TwoStates());
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  // Two cross-fades and a Play name the same unknown state. The warning is tied to the name and
  // not to the call, so a script asking in each frame does not flood the log.
  a->CrossFade("Nowhere", 0.1f);
  a->CrossFade("Nowhere", 0.1f);
  a->Play("Nowhere");
  engine.RunFrames(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  auto lines = Log::CapturedLines();
  int n = 0;
  // Counts the lines that quote the name, so other messages captured meanwhile do not matter.
  for (auto& line : lines)
    if (line.message.find("'Nowhere'") != std::string::npos) ++n;
  EXPECT_EQ(n, 1);
  Log::StopCapture();
}

using AnimatorTiming = AnimScene;

TEST_F(AnimatorTiming, SpeedParameterAndAnimatorSpeedScaleStateTime) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("ShootSpeed", AnimatorParameterType::Float, 1.0f);
  auto& l = c->AddLayer("Base Layer");
  auto& s = l.AddState("Shoot", Hold("s", 2.0f, "Head", kX, 0.0f));
  s.speed = 0.5f;
  s.speedParameter = "ShootSpeed";
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  a->SetFloat("ShootSpeed", 4.0f);  // 0.5 * 4 = 2x: one lap per second
  a->speed = 0.5f;                  // and half of that
  engine.RunFrames(30);
  auto info = a->GetCurrentAnimatorStateInfo(0);
  // One second at 2 * 0.5 = 1x plays 1 s of the 2 s clip, which is half a lap.
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-3f);
  // The reported speed is the state's speed times its parameter, 0.5 * 4, and leaves out the
  // animator's own speed. The length stays that of the unscaled clip.
  EXPECT_FLOAT_EQ(info.speed, 2.0f);
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_TRUE(info.loop);
}

TEST_F(AnimatorTiming, PhysicsModeAdvancesInPhysicsSteps) {
  // One controller serves all the animators in this test, and each keeps its own playback time.
  auto c = TwoStates();
  SceneObject* frame = MakeModel(c, true, "frame");
  SceneObject* phys = MakeModel(c, true, "physics");
  phys->GetComponent<Animator>()->updateMode = AnimatorUpdateMode::AnimatePhysics;
  engine.RunFrames(30);  // one second: 50 steps of 0.02 s
  float tf = frame->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  float tp = phys->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_NEAR(tf, 1.0f, 1e-3f);
  // Compared with the engine's fixed time and not with 1, because the number of whole physics
  // steps that fit into the frames can differ by one. The clip lasts 1 s, so normalised time and
  // seconds agree.
  EXPECT_NEAR(tp, static_cast<float>(engine.time().fixedTime), 1e-3f);

  // Paused time: physics animators stop with the steps, scaled-time ones with the clock.
  Time::SetTimeScale(0.0f);
  engine.RunFrames(10);
  EXPECT_NEAR(frame->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, tf, 1e-6f);
  // Created while time is paused. With unscaled time it still advances, and 15 frames give 0.5.
  SceneObject* menu = MakeModel(c, true, "menu");
  menu->GetComponent<Animator>()->updateMode = AnimatorUpdateMode::UnscaledTime;
  engine.RunFrames(15);
  EXPECT_NEAR(menu->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}

TEST_F(AnimatorTiming, SameInputsGiveTheSamePose) {
  // Builds a complete engine, rig and controller for each run, so nothing can carry over from the
  // first run to the second.
  auto run = [](std::vector<float>& out) {
    Engine e;
    e.AddModule<AnimModule>();
    auto rig = MakeRig();
    auto c = TwoStates(0.25f);
    c->Compile();
    SceneObject* o = e.scene().CreateObject("m");
    MakeBoneObjects(e.scene(), o, *rig);
    auto* a = o->AddComponent<Animator>();
    a->SetAvatar(rig);
    a->SetController(c);
    for (int i = 0; i < 40; ++i) {
      // Toggles Go in frames 0, 13, 26 and 39, so the run fades in both directions. The 0.25 s
      // fade is 7.5 frames and ends between two frames.
      if (i % 13 == 0) a->SetBool("Go", !a->GetBool("Go"));
      e.Frame(1.0f / 30.0f);
    }
    for (auto& b : a->pose().local()) out.insert(out.end(), {b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w});
  };
  std::vector<float> first, second;
  run(first);
  run(second);
  // Exact equality on purpose: a tolerance would hide small differences that depend on something
  // other than the inputs.
  EXPECT_EQ(first, second);
}

using AnimatorParameters = AnimScene;

TEST_F(AnimatorParameters, TypedAccessAndBadNames) {
  auto c = TwoStates();
  c->AddParameter("Forward", AnimatorParameterType::Float, 0.25f);
  // Defaults are passed as floats for all types, and an Int parameter reads 1.0 back as 1.
  c->AddParameter("CarType", AnimatorParameterType::Int, 1.0f);
  c->Compile();
  Log::StartCapture();
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.25f);
  EXPECT_EQ(a->GetInteger("CarType"), 1);
  a->SetInteger("CarType", 2);
  a->SetFloat("Forward", 0.8f);
  // Ids are zero or greater for known names. Setting by id and reading by name must reach the same
  // value.
  int id = a->StringToId("Forward");
  ASSERT_GE(id, 0);
  a->SetFloat(id, 1.5f);
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 1.5f);
  EXPECT_EQ(a->GetInteger("CarType"), 2);

  a->SetFloat("NoSuch", 1.0f);
  a->SetFloat("NoSuch", 2.0f);
  a->SetFloat("CarType", 7.0f);  // wrong type: ignored
  // A NaN is refused and the previous 1.5 stays; once stored, it would make comparisons with it
  // fail and spread into blend weights.
  a->SetFloat("Forward", std::nanf(""));
  EXPECT_EQ(a->GetInteger("CarType"), 2);
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 1.5f);
  EXPECT_FALSE(a->HasParameter("NoSuch"));
  // Two writes to the unknown name give one warning, while the write of the wrong type is reported
  // separately.
  int missing = 0;
  for (auto& line : Log::CapturedLines())
    if (line.message.find("'NoSuch'") != std::string::npos) ++missing;
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(Log::CapturedContains("'CarType' of another type", LogLevel::Warning));
  Log::StopCapture();
}

TEST_F(AnimatorParameters, LayerWeightsReadBackAndClamp) {
  auto c = TwoStates();
  c->AddLayer("Upper", 0.0f).AddState("Aim");
  c->AddLayer("IK", 0.0f).AddState("Sit");
  c->Compile();
  SceneObject* o = MakeModel(c);
  auto* a = o->GetComponent<Animator>();
  EXPECT_EQ(a->layerCount(), 3);
  EXPECT_EQ(a->GetLayerIndex("IK"), 2);
  EXPECT_EQ(a->GetLayerName(1), "Upper");
  // The base layer accepts a weight of 0 like the others, and the 2 given to the last layer is
  // clamped to 1.
  a->SetLayerWeight(0, 0.0f);
  a->SetLayerWeight(1, 1.0f);
  a->SetLayerWeight(2, 2.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 0.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 1.0f);
  a->SetLayerWeight(7, 1.0f);  // quietly nothing
  // Reading a layer that does not exist gives 0, so callers need no range check of their own.
  EXPECT_FLOAT_EQ(a->GetLayerWeight(7), 0.0f);
}

// Compile reports failure but still leaves a usable result, so one bad transition or clip does not
// disable a whole character.
TEST(AnimatorControllerCompile, DropsWhatItCannotResolveAndKeepsTheRest) {
  Log::StartCapture();
  auto broken = std::make_shared<AnimationClip>("broken", 1.0f, true);
  broken->AddRotationKey("Head", 2.0f, glm::quat(1, 0, 0, 0));  // past the end
  AnimatorController c;
  c.name = "bad";
  c.AddParameter("Speed", AnimatorParameterType::Float);
  c.AddParameter("Flag", AnimatorParameterType::Bool);
  auto& l = c.AddLayer("Base Layer");
  auto& good = l.AddState("Good", Hold("good", 1.0f, "Head", kX, 0.0f));
  good.AddTransition("Missing").When(AnimatorConditionMode::If, "Flag");
  good.AddTransition("Other").When(AnimatorConditionMode::If, "NoParam");
  good.AddTransition("Other").When(AnimatorConditionMode::Greater, "Flag", 0.5f);  // bool with Greater
  good.AddTransition("Other");                                                     // can never fire
  good.AddTransition("Other").When(AnimatorConditionMode::If, "Flag");             // fine
  l.AddState("Other", broken);
  EXPECT_FALSE(c.Compile());
  // One error each for the missing destination, the unknown parameter, the Bool compared with
  // Greater, the transition with neither condition nor exit time, and the damaged clip.
  EXPECT_EQ(c.errors().size(), 5u);
  ASSERT_EQ(c.compiledLayers().size(), 1u);
  // Four of the five transitions are dropped. Both states stay in place, so Other keeps index 1
  // even though its clip was refused.
  EXPECT_EQ(c.compiledLayers()[0].states[0].transitions.size(), 1u);
  EXPECT_EQ(c.compiledLayers()[0].states[1].node, -1) << "a damaged clip plays the bind pose";
  EXPECT_EQ(c.animationClips().size(), 1u);
  EXPECT_TRUE(Log::CapturedContains("clip 'broken'", LogLevel::Error));
  Log::StopCapture();
}

TEST(AnimatorControllerCompile, ClipLengthsByName) {
  AnimatorController c;
  auto& l = c.AddLayer("Base Layer");
  l.AddState("Run", Hold("Run", 0.7f, "Head", kX, 0.0f));
  l.AddState("Punch", Hold("Punch", 0.6f, "Head", kX, 0.0f, false));
  ASSERT_TRUE(c.Compile());
  EXPECT_FLOAT_EQ(c.GetClipLength("Run"), 0.7f);
  EXPECT_FLOAT_EQ(c.GetClipLength("Punch"), 0.6f);
  // An unknown clip gives length 0 and no error, so callers must not divide by the result
  // unchecked.
  EXPECT_FLOAT_EQ(c.GetClipLength("Kick"), 0.0f);
  // The index follows the order of adding. A layer prefix has to match the layer being searched,
  // otherwise the state is not found even though its short name exists.
  EXPECT_EQ(c.FindState(0, "Base Layer.Punch"), 1);
  EXPECT_EQ(c.FindState(0, "Other Layer.Punch"), -1);
}

TEST_F(AnimatorParameters, UncompiledControllerLeavesTheAnimatorStill) {
  Log::StartCapture();
  auto c = TwoStates();
  // Built by hand because MakeModel would compile the controller.
  SceneObject* o = engine.scene().CreateObject("m");
  auto* a = o->AddComponent<Animator>();
  a->SetAvatar(rig);
  a->SetController(c);  // never compiled
  engine.RunFrames(3);
  EXPECT_FALSE(a->isInitialized());
  // State queries still work without a usable controller and return an info that is not valid,
  // which callers can test for.
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid());
  EXPECT_TRUE(Log::CapturedContains("never compiled", LogLevel::Warning));
  Log::StopCapture();
}

TEST_F(AnimatorParameters, StateSetUpBeforeTheFirstEnableSurvivesItAndAReactivationStartsOver) {
  auto c = TwoStates(0.2f, true, false);
  c->AddParameter("Forward", AnimatorParameterType::Float);
  c->Compile();
  SceneObject* o = nullptr;
  Animator* a = nullptr;
  {
    // As a template does: everything is set up before the tree is enabled.
    Scene::BuildScope scope(engine.scene());
    o = engine.scene().CreateObject("m");
    a = o->AddComponent<Animator>();
    a->SetAvatar(rig);
    a->SetController(c);
    a->SetFloat("Forward", 0.8f);
    a->Play("B", 0, 0.5f);
    MakeBoneObjects(engine.scene(), o, *rig);  // bones after the animator: found on enable
  }
  engine.RunFrames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.8f);
  // The bone objects did not exist when the avatar was set, so finding one here shows that the
  // lookup happens on enable. The rotation check then shows that B's pose really reaches the
  // object.
  ASSERT_NE(a->GetBoneTransform(HumanBone::LeftUpperArm), nullptr);
  EXPECT_NEAR(Mathf::Angle(a->GetBoneTransform(HumanBone::LeftUpperArm)->localRotation(), Mathf::AngleAxis(90.0f, kX)),
              0.0f, 0.01f);

  // A pooled character coming back starts from the controller's defaults...
  o->SetActive(false);
  // Switching off and on again drops both the current state and the 0.8 set earlier, so code that
  // reuses a character has to set its parameters again.
  o->SetActive(true);
  engine.RunFrames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.0f);
  // ...unless it asks to keep its state.
  a->keepAnimatorStateOnDisable = true;
  a->SetFloat("Forward", 0.3f);
  a->Play("B");
  // Lets the Play request take effect first, so what must survive the deactivation is B as the
  // running state and not a pending request.
  engine.RunFrames(1);
  o->SetActive(false);
  o->SetActive(true);
  engine.RunFrames(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.3f);
}
