/*
 * Draws the play scene's HUD in a real window at two phone sizes and checks that a chosen button
 * in each of three states shows its icon where its RectTransform says. The test assembles an
 * engine by hand, attaches the window and runs the scene until the player exists; a shared lambda
 * then saves a picture, reads the frame back and counts near-white pixels around the button's
 * centre. All three states share one running scene, so the driving set-up is undone before flying.
 * Without a display, or with a window of another size, the test skips.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ui/HudLayout.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "game/touch/ScrollCircle.h"
#include "game/ui/SkillButton.h"

namespace fs = std::filesystem;

namespace {

using content::HudLayout;

// The play scene drawn in a window of a phone's size, with the HUD on foot, with the driving
// buttons and flying, each written as hud_<group>_<width>x<height>.png (into
// $CITYBREAK_UI_PNG_DIR, else the working folder); each picture shows the buttons where the layout
// puts them.
class HudScreenshot : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  // These are shared by the whole process. GoogleTest also calls this after a skip or a failed
  // assertion in the body, so one size does not leave its state to the next.
  void TearDown() override {
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
  }
};

TEST_P(HudScreenshot, OnFootDrivingAndFlying) {
  std::string why;
  if (!engine::Window::DisplayAvailable(why)) GTEST_SKIP() << why;
  const glm::ivec2 size = GetParam();
  engine::Prefs::Reset();
  game::GameFacade::ResetShared();
  engine::EngineConfig cfg{false, 1.0f / 30.0f, 1, (fs::temp_directory_path() / "citybreak-hud-shots").string()};
  fs::create_directories(cfg.dataDir);
  engine::Engine e(cfg);
  auto* input = e.AddModule<engine::InputModule>(e);
  auto* ui = e.AddModule<engine::UiModule>(e);
  e.AddModule<engine::TweenModule>(e);
  e.AddModule<engine::AnimModule>();
  e.AddModule<engine::PhysicsWorld>();
  e.AddModule<engine::NavModule>();
  auto* render = e.AddModule<engine::RenderModule>(e);
  content::RegisterAll(e);
  engine::Window window;
  engine::Window::Options opt;
  opt.width = size.x;
  opt.height = size.y;
  opt.resizable = false;
  std::string err;
  ASSERT_TRUE(window.Open(opt, err)) << err;
  window.ConnectInput(*input);
  ASSERT_TRUE(render->AttachWindow(window, err)) << err;
  if (window.drawableWidth() != size.x || window.drawableHeight() != size.y) {
    // GL objects can only be deleted while their context exists, and the window, declared after
    // the engine, would be destroyed before it. So the GL side is released by hand, then detached,
    // then the window closes; the end of the test keeps the same order.
    ui->ReleaseGl();
    render->DetachWindow();
    window.Close();
    GTEST_SKIP() << "the display gave a window of " << window.drawableWidth() << "x" << window.drawableHeight();
  }
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  ASSERT_TRUE(e.LoadScene("Game"));
  e.RunFrames(30);
  game::GameFacade* f = game::GameFacade::Instance();
  ASSERT_TRUE(f && f->MainPlayer);
  const char* dir = std::getenv("CITYBREAK_UI_PNG_DIR");

  // A failed ASSERT in here leaves only the lambda, so the remaining groups are still tried; the
  // trace names the group that failed.
  auto shoot = [&](const std::string& group, const std::string& button) {
    SCOPED_TRACE(group);
    const std::string path =
        (fs::path(dir ? dir : ".") / ("hud_" + group + "_" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png"))
            .string();
    // The request is met by the next frame, so the error and the file are looked at only after one
    // more frame has run.
    ASSERT_TRUE(render->RequestScreenshot(path, err)) << err;
    e.RunFrames(1);
    EXPECT_TRUE(render->screenshotError().empty()) << render->screenshotError();
    EXPECT_TRUE(fs::exists(path));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(render->ReadLastFrame(w, h, px));
    ASSERT_EQ(w, size.x);
    // The button's dark face with its white icon in the middle: both show where the layout says.
    engine::SceneObject* b = e.scene().Find(button);
    ASSERT_TRUE(b) << button;
    const glm::vec2 c = b->GetComponent<engine::RectTransform>()->ScreenCenter();
    const engine::UiRect r = b->GetComponent<engine::RectTransform>()->GetScreenRect();
    int bright = 0;
    // Samples the middle 60% of the button each way, 0.3 of its size to either side of the centre:
    // a button 100 pixels wide is read over 60 columns.
    for (int y = static_cast<int>(c.y - r.height * 0.3f); y < static_cast<int>(c.y + r.height * 0.3f); ++y)
      for (int x = static_cast<int>(c.x - r.width * 0.3f); x < static_cast<int>(c.x + r.width * 0.3f); ++x) {
        const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
        bright += p[0] > 220 && p[1] > 220 && p[2] > 220;
      }
    EXPECT_GT(bright, 20) << "the icon of " << button;
  };

  shoot("foot", "Button_Attack");
  // Driving: the buttons and stick a car gives, as the get-in button shows them.
  engine::Transform* hud = f->canvas->transform()->FindDeep("GamePanel");
  // The groups are switched by hand, so no vehicle has to be spawned or entered.
  hud->Find(HudLayout::kFoot)->gameObject()->SetActive(false);
  hud->Find(HudLayout::kCar)->gameObject()->SetActive(true);
  f->MainPlayer->ChangeSc(f->carSc.get());
  e.RunFrames(2);
  shoot("driving", "Button_Gas");
  hud->Find(HudLayout::kCar)->gameObject()->SetActive(false);
  hud->Find(HudLayout::kFoot)->gameObject()->SetActive(true);
  f->MainPlayer->ChangeSc(f->mainSc.get());
  // Flying: the take-off button, once its 2 s of cooling from the start are over, and up.
  e.RunFrames(32);
  // The frames so far add up to 30 + 1 + 2 + 1 + 32 = 66, which at 1/30 s each is 2.2 s, just past
  // the cooling time. Fewer frames before this point would make the press come too early.
  game::SkillButton* fly = e.scene().Find("Button_fly")->GetComponent<game::SkillButton>();
  fly->Press();
  fly->Release();
  // No frame runs between the press and this check, so the button has to act within the calls
  // themselves.
  ASSERT_TRUE(f->MainPlayer->Fly);
  game::SkillButton* up = e.scene().Find("Button_upFly")->GetComponent<game::SkillButton>();
  up->Press();
  // Held for 15 frames, half a second, to climb before the picture is taken.
  e.RunFrames(15);
  up->Release();
  shoot("flying", "Button_flying");
  ui->ReleaseGl();
  render->DetachWindow();
  window.Close();
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, HudScreenshot, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& i) {
                           // GoogleTest allows only letters, digits and underscores here, hence
                           // the plain x, as in 1280x720.
                           return std::to_string(i.param.x) + "x" + std::to_string(i.param.y);
                         });

}  // namespace
