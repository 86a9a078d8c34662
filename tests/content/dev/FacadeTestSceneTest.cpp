/*
 * Tests the game facade from two sides. FacadeScene builds scenes inside the test process and
 * looks at the live facade: when it is ready, how large the ground is, and what outlives a second
 * load of the scene. FacadeRun starts the real program on a temporary data folder and reads the
 * progress part of its JSON dump, so that saving is tested across processes. Both sides lean on
 * state that outlives a scene: the pool, the weapon catalogue and the stored user data.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "game/GameFixture.h"
#include "content/Content.h"
#include "content/dev/FacadeTestScene.h"
#include "game/facade/GameFacade.h"
#include "game/core/UserData.h"

namespace fs = std::filesystem;
using game::GameFacade;
using game::ResoucePool;

namespace {

// What an ordinary component sees in its first frame: it looks the facade up and reads the
// services. Placed before the facade in the scene, so its creation step runs first.
struct FirstFrameProbe : engine::Component {
  // Start only records what it finds and the test judges it afterwards. `ran` tells a probe that
  // never started from one that started and found nothing.
  bool ran = false, facade = false, progress = false;
  size_t catalogue = 0, freeCopies = 0;
  void Start() override {
    ran = true;
    GameFacade* f = GameFacade::Instance();
    facade = f != nullptr;
    // Without a facade the other fields keep their zeros, so the test fails on its expectations
    // instead of crashing here.
    if (!f) return;
    catalogue = game::AnimatorStates::weaponSearch.size();
    // `count` comes first because `at` throws on a missing key. A copy is counted as free when it
    // exists and is inactive.
    if (f->pool && f->pool->poolList.count(ResoucePool::gunFire))
      for (auto& c : f->pool->poolList.at(ResoucePool::gunFire)) freeCopies += c && !c->activeSelf();
    // Looks at both ends of the new game: the text written to the preferences and the value the
    // facade holds in memory.
    progress = engine::Prefs::GetString("userData") == gametest::kNewGameText && f->userData.Moneys == 1000;
  }
};

class FacadeScene : public gametest::GameTest {
 protected:
  // The template has to be registered before a scene with the facade is loaded, since the pool
  // makes its copies from it. The scene's lambda runs at LoadScene, and that is when `probe` stops
  // being null.
  void SetUp() override {
    GameTest::SetUp();
    content::RegisterAll(E());
    AddTemplate("Prefab/" + ResoucePool::gunFire);
    E().RegisterScene("FacadeProbe", engine::SceneDef{nullptr, [this](engine::Scene& s) {
                                                       probe = s.CreateObject("probe")->AddComponent<FirstFrameProbe>();
                                                       content::FacadeTestScene::Build(s);
                                                     }});
  }
  FirstFrameProbe* probe = nullptr;
};

TEST_F(FacadeScene, ServicesAreReadyBeforeAnyOtherComponentsFirstFrame) {
  ASSERT_TRUE(E().HasScene("FacadeTest"));
  ASSERT_TRUE(E().LoadScene("FacadeProbe"));
  ASSERT_NE(probe, nullptr);
  // Loading builds the objects but runs no Start; that waits for the first frame. This makes the
  // check after RunFrames a true test of the start order.
  EXPECT_FALSE(probe->ran);
  E().RunFrames(1);
  ASSERT_TRUE(probe->ran);
  EXPECT_TRUE(probe->facade);
  EXPECT_EQ(probe->catalogue, 28u);
  // The single template added in SetUp gives five copies, all still inactive because nothing has
  // asked for one.
  EXPECT_EQ(probe->freeCopies, 5u);
  EXPECT_TRUE(probe->progress);
}

// No frame is run before the checks, so the extents must already be set when LoadScene returns.
TEST_F(FacadeScene, TheGroundColliderGivesTheMapExtent) {
  ASSERT_TRUE(E().LoadScene("FacadeTest"));
  GameFacade* f = GameFacade::Instance();
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(f->groundx, 400.0f);
  EXPECT_FLOAT_EQ(f->groundz, 300.0f);
  ASSERT_TRUE(f->ground);
  EXPECT_EQ(f->ground->name, "Ground");
}

TEST_F(FacadeScene, EnteringTheSceneAgainKeepsThePoolAndTheCatalogue) {
  ASSERT_TRUE(E().LoadScene("FacadeTest"));
  E().RunFrames(5);
  GameFacade* first = GameFacade::Instance();
  ASSERT_NE(first, nullptr);
  // The new facade may reuse the old one's memory: compare references, which die with their target.
  engine::Ref<GameFacade> firstRef = first;
  engine::Ref<ResoucePool> pool = first->pool;
  // Takes a copy out of the pool and leaves it active, to see below whether the reload disturbs
  // it.
  engine::SceneObject* out = first->GetGameObject(ResoucePool::gunFire);
  first->userData.Moneys = 2500;
  // The first facade dies with its scene, so the 2500 can reach the second one only by way of the
  // stored progress.
  first->userData.SaveUserData();

  ASSERT_TRUE(E().LoadScene("FacadeTest"));
  E().RunFrames(5);
  GameFacade* second = GameFacade::Instance();
  ASSERT_NE(second, nullptr);
  // The old facade is gone while the pool it used is the same object, so the pool must not belong
  // to the scene.
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(second->pool.get(), pool.get());
  // Still five: the copy in use stays on the list, and the second entry does not add another five.
  // The catalogue below likewise stays at 28 and does not double.
  EXPECT_EQ(pool->poolList.at(ResoucePool::gunFire).size(), 5u);
  EXPECT_TRUE(out->activeSelf());
  EXPECT_EQ(game::AnimatorStates::weaponSearch.size(), 28u);
  EXPECT_EQ(second->userData.Moneys, 2500);
}

// ---- a whole run of the program ----

class FacadeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    // The folder is wiped first in case an earlier process with the same id left one behind.
    dir_ = fs::temp_directory_path() / ("citybreak-facade-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Puts the program's path in front and the data folder at the end of the arguments. Every run
  // within one test gets the same data folder, which is how progress passes from one run to the
  // next.
  testutil::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), CITYBREAK_BIN);
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    return testutil::RunProcess(args, dir_.string());
  }
  // The parse throws on a missing or broken dump, so the tests check the exit code before they
  // call this.
  nlohmann::json Progress(const std::string& dump) {
    return nlohmann::json::parse(testutil::ReadAll((dir_ / dump).string()))["progress"];
  }
  fs::path dir_;
};

TEST_F(FacadeRun, AFreshDataFolderDumpsTheNewGame) {
  auto r = Run({"--headless", "--scene", "FacadeTest", "--frames", "60", "--dump", (dir_ / "out.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  nlohmann::json p = Progress("out.json");
  // Kept on disk, nothing to tell the player; the rest is the new game.
  EXPECT_EQ(p["save"], (nlohmann::json{{"kept", true}, {"notice", ""}}));
  // Comparing with a default UserData covers every field of the JSON at once, but would also pass
  // if a default changed. The literal values below pin the important ones.
  game::UserData fresh;
  fresh.kept = true;
  EXPECT_EQ(p, fresh.ToJson());
  EXPECT_EQ(p["Leave"], 1);
  EXPECT_EQ(p["Moneys"], 1000);
  EXPECT_EQ(p["viewDistance"], 100.0);
  EXPECT_EQ(p["screenSpeed"], 3.0);
  EXPECT_EQ(p["Weapones"], "");
}

TEST_F(FacadeRun, ConsoleMoneyIsKeptForTheNextRun) {
  // The unnamed stream is closed at the end of the statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(dir_ / "in.jsonl") << "{\"t\": 0.5, \"cmd\": \"money 4321\"}\n{\"t\": 0.6, \"cmd\": \"star 0.6\"}\n";
  auto a = Run({"--headless", "--scene", "FacadeTest", "--seconds", "1", "--input", (dir_ / "in.jsonl").string(),
                "--dump", (dir_ / "a.json").string()});
  ASSERT_EQ(a.exitCode, 0) << a.stderrText;
  EXPECT_EQ(Progress("a.json")["Moneys"], 4321);
  // This run gets no script, so 4321 can come from nowhere but the data folder.
  auto b = Run({"--headless", "--scene", "FacadeTest", "--frames", "2", "--dump", (dir_ / "b.json").string()});
  ASSERT_EQ(b.exitCode, 0) << b.stderrText;
  EXPECT_EQ(Progress("b.json")["Moneys"], 4321);
  EXPECT_FLOAT_EQ(Progress("b.json")["star"].get<float>(), 0.6f);
}

TEST_F(FacadeRun, ABadConsoleValueStopsTheScriptWithItsMessage) {
  std::ofstream(dir_ / "in.jsonl") << "{\"t\": 0.2, \"cmd\": \"money lots\"}\n";
  auto r = Run({"--headless", "--scene", "FacadeTest", "--seconds", "1", "--input", (dir_ / "in.jsonl").string()});
  EXPECT_NE(r.exitCode, 0);
  // The message must quote the rejected word, so that the player sees which part of the command
  // was wrong.
  EXPECT_NE(r.stderrText.find("'lots'"), std::string::npos) << r.stderrText;
}

}  // namespace
