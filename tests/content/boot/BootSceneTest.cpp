/*
 * Exercises the start-up path at two levels. The first fixture builds an engine inside the test
 * process, registers the boot scenes plus a one-object "Game" scene, and steps frames by hand
 * while inspecting live components. The second launches the built program headless with a scripted
 * input file and reads the name of the final scene from its JSON dump. Both follow the chain Init,
 * GameScene, Game, where the last step needs a press of StartButton. Shared state such as the log,
 * preferences and text language outlives an engine, so it is reset around the tests that touch it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "content/boot/BootScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiScriptEvents.h"
#include "game/boot/Init.h"
#include "game/boot/Login.h"
#include "game/boot/timingInsertScreen.h"
#include "game/core/UiTexts.h"
#include "game/core/UserData.h"
#include "game/platform/ADHelper.h"
#include "game/platform/SDKManager.h"

namespace fs = std::filesystem;

namespace {

// The boot scenes as the app runs them (input, UI and tweens), with a bare stand-in for the play
// scene so this needs nothing of the city.
class BootScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the engine exists, so static state left by an earlier test in the same process
    // doesn't leak into this one.
    ResetShared();
    e_ = std::make_unique<engine::Engine>();
    e_->AddModule<engine::InputModule>(*e_);
    ui_ = e_->AddModule<engine::UiModule>(*e_);
    e_->AddModule<engine::TweenModule>(*e_);
    engine::InstallUiScriptEvents(*e_);
    content::BootScenes::Register(*e_);
    // The start button ends by loading a scene of this name. One object is enough here: the tests
    // look at the scene's name and at what survived into it.
    e_->RegisterScene("Game", engine::SceneDef{nullptr, [](engine::Scene& s) { s.CreateObject("Play"); }});
  }
  void TearDown() override {
    // The engine goes first, while the shared state its objects may still use is intact; the
    // statics are cleared after it.
    e_.reset();
    ResetShared();
  }
  static void ResetShared() {
    engine::Log::Reset();
    game::SDKManager::ResetShared();
    game::ADHelper::ResetShared();
  }
  // A fatal assertion in a helper returns from the helper alone, so after a failed press the test
  // is marked failed but its remaining steps still run.
  void Click(const std::string& name) {
    std::string err;
    ASSERT_TRUE(ui_->ScriptPress(name, "click", err)) << err;
  }
  engine::Engine& E() { return *e_; }
  std::unique_ptr<engine::Engine> e_;
  engine::UiModule* ui_ = nullptr;
};

TEST_F(BootScenes, TheStartUpSceneHoldsTheNoticeTheBridgeAndTheTimer) {
  ASSERT_TRUE(E().LoadScene("Init"));
  engine::Scene& s = E().scene();
  engine::SceneObject* notice = s.Find("UIHelth");
  ASSERT_NE(notice, nullptr);
  engine::Transform* bg = notice->transform()->Find("Bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_NE(bg->gameObject()->GetComponent<engine::CanvasGroup>(), nullptr);
  // The object is looked up before its component, so a missing "Init" gives a null pointer and a
  // failed assertion instead of a crash.
  auto* init = s.Find("Init") ? s.Find("Init")->GetComponent<game::Init>() : nullptr;
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->UIHelth.get(), notice);

  // The notice says its piece in Chinese.
  bool chinese = false;
  // One text with the phrase is enough; the |= keeps an earlier hit when later texts don't match.
  for (auto* t : notice->GetComponentsInChildren<engine::Text>())
    chinese |= t->text.find("沉迷游戏伤身") != std::string::npos;
  EXPECT_TRUE(chinese);

  engine::SceneObject* bridge = s.Find("SDKManager");
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(game::SDKManager::Instance, bridge->GetComponent<game::SDKManager>());
  EXPECT_TRUE(bridge->dontDestroyOnLoad);
  engine::SceneObject* timer = s.Find("timingInsertScreen");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->transform()->parent(), nullptr) << "only root objects survive a scene change";
  EXPECT_NE(timer->GetComponent<game::timingInsertScreen>(), nullptr);
}

// With English chosen in an earlier run, the notice and the title screen speak English from the
// first frame.
TEST_F(BootScenes, TheStartUpScreensShowTheKeptLanguage) {
  engine::Prefs::Reset();
  // Stored before any scene is loaded, which is the state an earlier run would have left behind.
  ASSERT_TRUE(engine::Prefs::SetString(game::UserData::kLanguageKey, "English"));
  // Copies the strings out, so the result stays usable after the next LoadScene replaces the
  // objects. The named root must exist, as the lookup is dereferenced directly.
  auto shown = [&](const char* root) {
    std::vector<std::string> out;
    for (auto* t : E().scene().Find(root)->GetComponentsInChildren<engine::Text>()) out.push_back(t->text);
    return out;
  };
  ASSERT_TRUE(E().LoadScene("Init"));
  E().RunFrames(1);
  const std::vector<std::string> notice = shown("UIHelth");
  EXPECT_NE(std::find(notice.begin(), notice.end(), "Healthy gaming advice"), notice.end());
  for (const std::string& t : notice) EXPECT_FALSE(game::UiTexts::HasChinese(t)) << t;
  ASSERT_TRUE(E().LoadScene("GameScene"));
  E().RunFrames(1);
  const std::vector<std::string> title = shown("TitleCanvas");
  EXPECT_NE(std::find(title.begin(), title.end(), "Start"), title.end());
  for (const std::string& t : title) EXPECT_FALSE(game::UiTexts::HasChinese(t)) << t;
  // Both are process-wide: a kept English setting would change what later tests read, such as the
  // one that looks for the Chinese notice.
  engine::Prefs::Reset();
  game::UiTexts::Reset();
}

TEST_F(BootScenes, FromTheNoticeThroughTheTitleIntoPlayByTheStartButton) {
  ASSERT_TRUE(E().LoadScene("Init"));
  // Frames run at 30 a second, so this is one second and one frame. The 62 frames further down
  // bring the total to 93, just past the 3 s by which the notice is gone.
  E().RunFrames(31);
  ASSERT_EQ(E().sceneName(), "GameScene");
  engine::SceneObject* start = E().scene().Find("StartButton");
  ASSERT_NE(start, nullptr);
  EXPECT_NE(start->GetComponent<engine::Button>(), nullptr);
  engine::SceneObject* loginObj = E().scene().Find("Login");
  ASSERT_NE(loginObj, nullptr);
  auto* login = loginObj->GetComponent<game::Login>();
  ASSERT_NE(login, nullptr);
  engine::SceneObject* panel = login->sliderObj.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());

  // The bridge and the notice came along; the notice is still up over the title.
  EXPECT_NE(game::SDKManager::Instance, nullptr);
  engine::SceneObject* notice = E().scene().Find("UIHelth");
  ASSERT_NE(notice, nullptr);
  E().RunFrames(2 * 30 + 2);
  EXPECT_FALSE(notice->activeSelf()) << "the notice has faded out by 3 s";

  Click("StartButton");
  E().RunFrames(3);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(login->login);
  EXPECT_EQ(login->loadText->text, "1%");
  Click("StartButton");  // the panel leaves the button reachable: a second click must do nothing
  E().RunFrames(3);
  int frames = 0;
  // The cap of 300 frames, 10 s, ends the loop if the scene never changes; the name check below
  // then fails instead of the test hanging.
  while (E().sceneName() == "GameScene" && frames < 300) {
    E().RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(E().sceneName(), "Game");
  // A lower bound too: if the second click had started another load beside the first, the title
  // could be left too early.
  EXPECT_GE(frames, 100);
  // Both objects came from Init, two scene changes back, so finding them here shows that they
  // persist.
  EXPECT_NE(E().scene().Find("timingInsertScreen"), nullptr);
  EXPECT_NE(E().scene().Find("SDKManager"), nullptr);
}

TEST_F(BootScenes, TheQuitButtonQuits) {
  ASSERT_TRUE(E().LoadScene("GameScene"));
  E().RunFrames(2);
  Click("QuitButton");
  E().RunFrames(3);
  EXPECT_TRUE(E().quitRequested());
}

// ---- the program itself ----

class BootRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep directories apart, whether tests run side by
    // side in several processes or in turn in one.
    dir_ = fs::temp_directory_path() / ("citybreak-boot-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The scene the run ended in, after 12 s from the default start with the given script lines.
  std::string EndScene(const std::string& script) {
    std::string input = (dir_ / "start.jsonl").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(input) << script;
    std::string dump = (dir_ / "out.json").string();
    auto r = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--seconds", "12", "--input", input, "--dump", dump,
                                   "--data-dir", (dir_ / "data").string()},
                                  dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // The expectation above doesn't stop the function, and a failed run may have left no dump to
    // parse. The empty string makes the caller's comparison fail as well.
    if (r.exitCode != 0) return "";
    return nlohmann::json::parse(testutil::ReadAll(dump))["scene"].get<std::string>();
  }
  fs::path dir_;
};

TEST_F(BootRun, AClickOnStartAtFourSecondsEndsInPlay) {
  // At 4 s the notice has already faded, and 8 s of the 12 remain for the loading count to finish.
  EXPECT_EQ(EndScene("{\"t\": 4.0, \"ui\": \"StartButton\", \"action\": \"click\"}\n"), "Game");
}

// The control for the test above: the same run with an empty script, showing that it is the click
// that leads into play.
TEST_F(BootRun, WithoutTheClickTheRunStaysOnTheTitle) { EXPECT_EQ(EndScene(""), "GameScene"); }

}  // namespace
