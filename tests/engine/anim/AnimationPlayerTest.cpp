/*
 * Runs AnimationPlayer on plain scene objects without a skeleton and checks what ends up in their
 * transforms. Clips are added to a player, Play picks one by name or by default, and the engine's
 * frames then move the pose and deliver events to a component on the same object. The tests cover
 * running to the end, stopping, disabling in mid-play and refusing a damaged clip.
 */
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// Sits beside the player on the same object and records event names in order of arrival, so a
// repeated event would show as a second entry.
class EventCounter : public Component {
 public:
  void OnAnimationEvent(const std::string& name, const std::string&) override { names.push_back(name); }
  std::vector<std::string> names;
};

// The track name matches the child object "Hinge", which is how the player finds what to turn. The
// event lies half way, at 45 degrees.
std::shared_ptr<AnimationClip> DoorOpen() {
  auto c = std::make_shared<AnimationClip>("open", 1.0f, false);
  c->AddRotationKey("Hinge", 0.0f, glm::quat(1, 0, 0, 0));
  c->AddRotationKey("Hinge", 1.0f, Mathf::AngleAxis(90.0f, {0, 1, 0}));
  c->AddEvent(0.5f, "DoorHalf");
  return c;
}

std::shared_ptr<AnimationClip> RotorSpin() {
  auto c = std::make_shared<AnimationClip>("spin", 0.5f, true);
  c->AddRotationKey("", 0.0f, glm::quat(1, 0, 0, 0));
  // The key at 180 degrees forces a full turn. From 0 straight to 359.9 the rotations are 0.1
  // degrees apart, and a blend along the shorter arc would hardly move.
  c->AddRotationKey("", 0.25f, Mathf::AngleAxis(180.0f, {0, 1, 0}));
  c->AddRotationKey("", 0.5f, Mathf::AngleAxis(359.9f, {0, 1, 0}));
  c->AddPositionKey("", 0.0f, glm::vec3(0, 2, 0));
  c->AddPositionKey("", 0.5f, glm::vec3(0, 2, 0));
  return c;
}

float Yaw(Transform* t) { return Mathf::EulerAngles(t->localRotation()).y; }

}  // namespace

using LegacyPlayer = AnimScene;

TEST_F(LegacyPlayer, PlaysStopsAndEndsOnTheLastPose) {
  SceneObject* door = engine.scene().CreateObject("door");
  SceneObject* hinge = engine.scene().CreateObject("Hinge", door);
  auto* p = door->AddComponent<AnimationPlayer>();
  auto* counter = door->AddComponent<EventCounter>();
  p->AddClip(DoorOpen());
  p->AddClip(RotorSpin(), "spin");
  EXPECT_FALSE(p->Play("close"));
  EXPECT_FALSE(p->isPlaying());

  ASSERT_TRUE(p->Play());  // the first clip
  engine.RunFrames(15);
  EXPECT_TRUE(p->IsPlaying("open"));
  EXPECT_NEAR(Yaw(hinge->transform()), 45.0f, 0.5f);
  // 45 frames are 1.5 s, past the end of the 1 s clip: the player has stopped by itself, the last
  // key stays on the hinge and the event came once.
  engine.RunFrames(30);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_NEAR(Yaw(hinge->transform()), 90.0f, 1e-3f);
  EXPECT_EQ(counter->names, (std::vector<std::string>{"DoorHalf"}));

  // Stopping keeps the pose where it is.
  p->Play("open");
  engine.RunFrames(9);
  float mid = Yaw(hinge->transform());
  p->Stop();
  engine.RunFrames(9);
  EXPECT_NEAR(Yaw(hinge->transform()), mid, 1e-4f);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(LegacyPlayer, DisabledPlayerHoldsAndLoopsKeepGoing) {
  SceneObject* rotor = engine.scene().CreateObject("rotor");
  auto* p = rotor->AddComponent<AnimationPlayer>();
  p->AddClip(RotorSpin());
  p->defaultClip = "spin";
  ASSERT_TRUE(p->Play());
  // Checked before any frame has run, so Play itself must apply the first pose.
  EXPECT_NEAR(rotor->transform()->localPosition().y, 2.0f, 1e-6f);
  engine.RunFrames(4);
  float t = p->time();
  p->SetEnabled(false);
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(p->time(), t);
  p->SetEnabled(true);
  engine.RunFrames(30);
  EXPECT_TRUE(p->IsPlaying("spin"));
  // Thirty frames add a full second although the clip lasts 0.5 s: time runs on across laps
  // instead of wrapping, and the ten disabled frames add nothing.
  EXPECT_NEAR(p->time(), t + 1.0f, 1e-3f);
  EXPECT_EQ(module->playerCount(), 1u);
}

TEST_F(LegacyPlayer, DamagedClipIsRefusedWithAMessage) {
  Log::StartCapture();
  SceneObject* o = engine.scene().CreateObject("o");
  auto* p = o->AddComponent<AnimationPlayer>();
  auto bad = std::make_shared<AnimationClip>("bad", -1.0f, false);
  p->AddClip(bad);
  // The clip is refused when it is added, so nothing is left for Play to fall back on.
  EXPECT_EQ(p->clipCount(), 0);
  EXPECT_FALSE(p->Play());
  EXPECT_TRUE(Log::CapturedContains("clip 'bad'", LogLevel::Error));
  Log::StopCapture();
}
