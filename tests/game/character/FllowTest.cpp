#include "MotionFixture.h"
#include "game/character/fllow.h"

namespace motiontest {
namespace {

TEST_F(MotionTest, FllowHopsOntoItsTargetOnceASecond) {
  engine::SceneObject* target = S().CreateObject("Target");
  engine::SceneObject* marker = S().CreateObject("Marker");
  auto* f = marker->AddComponent<game::fllow>();
  f->fllowTag = target;
  Frames(1);
  target->transform()->SetPosition({5, 0, 0});
  // Not before a whole second has gathered...
  int frames = 0;
  while (marker->transform()->position().x == 0.0f && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(marker->transform()->position(), glm::vec3(5, 0, 0));
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(f->ftime, 0.0f);
  // ...and in between it stays put while the target moves on.
  target->transform()->SetPosition({9, 0, 0});
  Frames(10);
  EXPECT_EQ(marker->transform()->position(), glm::vec3(5, 0, 0));
}

}  // namespace
}  // namespace motiontest
