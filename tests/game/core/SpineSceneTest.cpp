/*
 * Checks the start-up of the game's services at two levels. The SpineScene tests load scenes in
 * process and look at the facade, pool, weapon catalogue and saved progress directly. The SpineRun
 * tests launch the program with a scratch data folder and read the progress from the JSON it
 * dumps, so they also show what lasts from one run to the next. The final test calls the hook that
 * restores a role's ragdoll without loading a scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "SpineFixture.h"
#include "content/Content.h"
#include "content/spine/SpineScene.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/core/FacadeSeams.h"
#include "game/core/GameFacade.h"
#include "game/core/UserData.h"

namespace fs = std::filesystem;
using game::GameFacade;
using game::ResoucePool;

namespace {

// What an ordinary component sees in its first frame: it looks the facade up and reads the
// services. Placed before the facade in the scene, so its creation step runs first.
struct FirstFrameProbe : engine::Component {
  // Filled in during Start and read after the frame. The defaults all count as failure, so a probe
  // that did not run cannot pass.
  bool ran = false, facade = false, progress = false;
  size_t catalogue = 0, freeCopies = 0;
  void Start() override {
    ran = true;
    GameFacade* f = GameFacade::Instance();
    facade = f != nullptr;
    if (!f) return;
    catalogue = game::AnimatorStates::weaponSearch.size();
    // The key is looked up before at() is used, because at() would throw inside a component's
    // start instead of leaving the count at zero.
    if (f->pool && f->pool->poolList.count(ResoucePool::gunFire))
      for (auto& c : f->pool->poolList.at(ResoucePool::gunFire)) freeCopies += c && !c->activeSelf();
    // Checks both the stored text and the value loaded into the facade, so a new game must have
    // been written and read before this component starts.
    progress = engine::Prefs::GetString("userData") == spinetest::kNewGameText && f->userData.Moneys == 1000;
  }
};

class SpineScene : public spinetest::SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    content::RegisterAll(E());
    // The only pool template registered here, and it must be in place before a scene is loaded,
    // since that is when the pool is built.
    AddTemplate("Prefab/" + ResoucePool::gunFire);
    // Builds the same scene with the probe in front. The pointer is set only when the scene is
    // loaded, and it is null until then.
    E().RegisterScene("SpineProbe", engine::SceneDef{nullptr, [this](engine::Scene& s) {
                                                       probe = s.CreateObject("probe")->AddComponent<FirstFrameProbe>();
                                                       content::BuildSpineTest(s);
                                                     }});
  }
  FirstFrameProbe* probe = nullptr;
};

TEST_F(SpineScene, ServicesAreReadyBeforeAnyOtherComponentsFirstFrame) {
  ASSERT_TRUE(E().HasScene("SpineTest"));
  ASSERT_TRUE(E().LoadScene("SpineProbe"));
  ASSERT_NE(probe, nullptr);
  // Loading builds the objects but does not start the probe. Its Start runs with the first frame.
  EXPECT_FALSE(probe->ran);
  E().RunFrames(1);
  ASSERT_TRUE(probe->ran);
  EXPECT_TRUE(probe->facade);
  EXPECT_EQ(probe->catalogue, 28u);
  EXPECT_EQ(probe->freeCopies, 5u);
  EXPECT_TRUE(probe->progress);
}

TEST_F(SpineScene, TheGroundColliderGivesTheMapExtent) {
  ASSERT_TRUE(E().LoadScene("SpineTest"));
  GameFacade* f = GameFacade::Instance();
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(f->groundx, 400.0f);
  EXPECT_FLOAT_EQ(f->groundz, 300.0f);
  ASSERT_TRUE(f->ground);
  EXPECT_EQ(f->ground->name, "Ground");
}

TEST_F(SpineScene, EnteringTheSceneAgainKeepsThePoolAndTheCatalogue) {
  ASSERT_TRUE(E().LoadScene("SpineTest"));
  E().RunFrames(5);
  GameFacade* first = GameFacade::Instance();
  engine::Ref<ResoucePool> pool = first->pool;
  // This copy is left handed out across the second load, so a pool that was rebuilt or initialised
  // afresh would show.
  engine::SceneObject* out = first->GetGameObject(ResoucePool::gunFire);
  first->userData.Moneys = 2500;
  // The second facade gets its progress from storage, so the new amount has to be saved before the
  // scene is loaded again.
  first->userData.SaveUserData();

  ASSERT_TRUE(E().LoadScene("SpineTest"));
  E().RunFrames(5);
  GameFacade* second = GameFacade::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The facade is a new object while the pool is carried over. The list still has five copies and
  // the one handed out is still active.
  EXPECT_EQ(second->pool.get(), pool.get());
  EXPECT_EQ(pool->poolList.at(ResoucePool::gunFire).size(), 5u);
  EXPECT_TRUE(out->activeSelf());
  EXPECT_EQ(game::AnimatorStates::weaponSearch.size(), 28u);
  EXPECT_EQ(second->userData.Moneys, 2500);
}

// ---- a whole run of the program ----

class SpineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("citybreak-spine-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  testutil::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), CITYBREAK_BIN);
    // Each run within a test gets the same data folder, which is how one run's progress reaches
    // the next.
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    return testutil::RunProcess(args, dir_.string());
  }
  // Takes a file name relative to the test's folder and returns only the "progress" part of the
  // dump.
  nlohmann::json Progress(const std::string& dump) {
    return nlohmann::json::parse(testutil::ReadAll((dir_ / dump).string()))["progress"];
  }
  fs::path dir_;
};

TEST_F(SpineRun, AFreshDataFolderDumpsTheNewGame) {
  auto r = Run({"--headless", "--scene", "SpineTest", "--frames", "60", "--dump", (dir_ / "out.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  nlohmann::json p = Progress("out.json");
  // Kept on disk, nothing to tell the player; the rest is the new game.
  EXPECT_EQ(p["save"], (nlohmann::json{{"kept", true}, {"notice", ""}}));
  game::UserData fresh;
  // A UserData made here has not been through storage, while the run's has. With the flag set, the
  // two must agree in every field.
  fresh.kept = true;
  EXPECT_EQ(p, fresh.ToJson());
  EXPECT_EQ(p["Leave"], 1);
  EXPECT_EQ(p["Moneys"], 1000);
  EXPECT_EQ(p["viewDistance"], 100.0);
  EXPECT_EQ(p["screenSpeed"], 3.0);
  EXPECT_EQ(p["Weapones"], "");
}

TEST_F(SpineRun, ConsoleMoneyIsKeptForTheNextRun) {
  // Both commands fall inside the one-second run, at 0.5 s and 0.6 s.
  std::ofstream(dir_ / "in.jsonl") << "{\"t\": 0.5, \"cmd\": \"money 4321\"}\n{\"t\": 0.6, \"cmd\": \"star 0.6\"}\n";
  auto a = Run({"--headless", "--scene", "SpineTest", "--seconds", "1", "--input", (dir_ / "in.jsonl").string(),
                "--dump", (dir_ / "a.json").string()});
  ASSERT_EQ(a.exitCode, 0) << a.stderrText;
  EXPECT_EQ(Progress("a.json")["Moneys"], 4321);
  // No input is given this time, so the amounts can only come from the data folder the first run
  // left behind.
  auto b = Run({"--headless", "--scene", "SpineTest", "--frames", "2", "--dump", (dir_ / "b.json").string()});
  ASSERT_EQ(b.exitCode, 0) << b.stderrText;
  EXPECT_EQ(Progress("b.json")["Moneys"], 4321);
  EXPECT_FLOAT_EQ(Progress("b.json")["star"].get<float>(), 0.6f);
}

TEST_F(SpineRun, ABadConsoleValueStopsTheScriptWithItsMessage) {
  std::ofstream(dir_ / "in.jsonl") << "{\"t\": 0.2, \"cmd\": \"money lots\"}\n";
  auto r = Run({"--headless", "--scene", "SpineTest", "--seconds", "1", "--input", (dir_ / "in.jsonl").string()});
  EXPECT_NE(r.exitCode, 0);
  // The message must quote the word that could not be read, so a script's author can find it.
  EXPECT_NE(r.stderrText.find("'lots'"), std::string::npos) << r.stderrText;
}

TEST(SpineSeams, ThePoolTakesARoleBackWithItsRagdollStiff) {
  // The hooks are static. Clearing them first means that only WireSpineSeams can have set the one
  // checked below, and the reset at the end keeps it from reaching other tests.
  game::FacadeSeams::Reset();
  content::WireSpineSeams();
  ASSERT_TRUE(game::FacadeSeams::restoreRagdoll);
  engine::Engine e;
  auto* role = e.scene().CreateObject("role")->AddComponent<game::PlayerInfo>();
  game::FacadeSeams::restoreRagdoll(*role);  // no ragdoll: nothing to do, nothing breaks
  auto* puppet = e.scene().CreateObject("Puppet")->AddComponent<engine::RagdollController>();
  // Starts both weights well below 1, so that the return to full stiffness can be seen.
  puppet->pinWeight = 0.2f;
  puppet->muscleWeight = 0.2f;
  role->puppet = puppet;
  game::FacadeSeams::restoreRagdoll(*role);
  EXPECT_EQ(puppet->pinWeight, 1.0f);
  EXPECT_EQ(puppet->muscleWeight, 1.0f);
  game::FacadeSeams::Reset();
}

}  // namespace
