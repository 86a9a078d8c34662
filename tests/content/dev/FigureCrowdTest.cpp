/*
 * Checks that a crowd of humanoid figures is drawn in batches, and that the console command that
 * makes the crowd handles its input properly. The Figures fixture runs the showcase scene in
 * process, sends console commands, lets a few frames pass and then reads the renderer's frame plan
 * or the scene tree. The last test repeats the measurement in the real program and reads the draw
 * calls from its dump. In both places the figures are also drawn one by one, which gives the
 * batched count something to be compared with.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "content/dev/FigureCrowd.h"
#include "content/dev/HumanoidShowcase.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace fs = std::filesystem;

namespace {

// The humanoid line-up (eight figures, one of each look) with the figures command.
struct Figures : ::testing::Test {
  // The engine must stay the first member: the modules below are added to it while the fixture is
  // being constructed.
  engine::Engine e{engine::EngineConfig{true, 1.0f / 30.0f, 1, ""}};
  engine::InputModule* input = e.AddModule<engine::InputModule>(e);
  engine::RenderModule* render = e.AddModule<engine::RenderModule>(e);
  engine::AnimModule* anim = e.AddModule<engine::AnimModule>();
  void SetUp() override {
    content::HumanoidShowcase::Register(e);
    content::FigureCrowd::Register(e);
    ASSERT_TRUE(e.LoadScene(content::HumanoidShowcase::kSceneName));
    e.RunFrames(2);
  }
  // Needs a loaded scene, since the main camera is dereferenced unchecked. The plan comes back by
  // reference and a later call may refill it, so numbers to be compared are copied out first.
  const engine::FramePlan& Plan() { return render->PlanFrame(*engine::Camera::main()); }
  // A missing root counts as no figures, so this can be called whether or not a crowd was ever
  // made.
  int FigureCount() {
    engine::SceneObject* root = e.scene().Find(content::FigureCrowd::kRootName);
    return root ? static_cast<int>(root->transform()->childCount()) : 0;
  }
};

TEST_F(Figures, AHundredHumanoidsOfEightLooksAddNoDrawCallToTheLooksAlreadyInView) {
  const engine::FramePlan& before = Plan();
  const int calls = before.DrawCalls();
  ASSERT_EQ(before.skinnedInstances, 8);
  ASSERT_TRUE(e.console().Execute("figures 100").ok);
  e.RunFrames(3);  // animators evaluate, the models hand their bones on
  const engine::FramePlan& p = Plan();
  // The 8 of the line-up plus the 100 new ones.
  EXPECT_EQ(p.skinnedInstances, 108) << "every figure in view";
  EXPECT_EQ(p.DrawCalls(), calls) << "the figures join the bodies and shadows of their looks";
  int bodies = 0;
  // One skinned batch for each of the eight looks, however many figures share it.
  for (const auto& b : p.opaque) bodies += b.skinned ? 1 : 0;
  EXPECT_EQ(bodies, 8);
  // Out of step: the figures do not all share one pose.
  std::set<float> poses;
  for (const glm::uvec2& bones : p.instanceBones) {
    float sum = 0.0f;
    // The palette holds three vectors for each bone, hence the factor 3: a figure with first bone
    // 17 and 17 bones covers entries 51 to 101. The unequal weights 1, 2, 3 boil the pose down to
    // one number that changes when components trade places. The fourth component is left out.
    for (uint32_t t = bones.x * 3; t < (bones.x + bones.y) * 3; ++t) sum += glm::dot(p.bonePalette[t], glm::vec4(1, 2, 3, 0));
    // An instance without bones would add a meaningless 0 as if it were a pose.
    if (bones.y) poses.insert(sum);
  }
  EXPECT_GT(poses.size(), 10u);

  ASSERT_TRUE(e.console().Execute("skinning single").ok);
  // The 16 are the eight looks' bodies and shadows, one batched call each. Drawn singly, 108
  // figures take 216 calls, so the total grows by 200.
  EXPECT_EQ(Plan().DrawCalls(), calls - 16 + 2 * 108) << "one by one: a body and a shadow for each figure";
}

TEST_F(Figures, CountsLooksReplacingAndBadInput) {
  struct Case {
    const char* line;
    bool ok;
    int figures;  // afterwards
  };
  // The order matters, for every line acts on the crowd the previous one left. "figures 5 police"
  // after 12 must give 5 and not 17, the six bad lines after it must leave those 5 alone, and
  // clearing an already empty crowd is no error.
  const std::vector<Case> cases = {
      {"figures 12", true, 12},       {"figures 5 police", true, 5},  {"figures", false, 5},
      {"figures -1", false, 5},       {"figures 12x", false, 5},      {"figures 1001", false, 5},
      {"figures 3 aliens", false, 5}, {"figures 2 3 4", false, 5},    {"figures 0", true, 0},
      {"figures 0", true, 0},
  };
  for (const Case& c : cases) {
    auto r = e.console().Execute(c.line);
    EXPECT_EQ(r.ok, c.ok) << c.line << ": " << r.output;
    EXPECT_FALSE(r.output.empty()) << c.line;
    e.RunFrames(1);  // destroyed figures are gone by the next frame
    EXPECT_EQ(FigureCount(), c.figures) << c.line;
  }
  EXPECT_NE(e.console().Execute("figures 3 aliens").output.find("police"), std::string::npos) << "the message lists the looks";
  e.console().Execute("figures 5 police");
  e.RunFrames(1);
  std::set<const engine::Mesh*> meshes;
  // Compares mesh addresses: figures of one look share a single mesh, so five policemen leave one
  // entry in the set.
  for (auto* t : e.scene().Find(content::FigureCrowd::kRootName)->transform()->children())
    meshes.insert(t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()->mesh.get());
  EXPECT_EQ(meshes.size(), 1u) << "one look asked for, one look given";
}

// The goal in the city itself: a hundred characters in view of the plaza stay within 100 draw
// calls, sky, city and shadows included, as the headless run's dump reports them.
TEST(FiguresInTheCity, AHundredFiguresOnThePlazaTakeAtMostAHundredDrawCalls) {
  fs::path dir = fs::temp_directory_path() / ("citybreak_figures_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // The inner block closes the stream, so the script is on disk before the program reads it.
    std::ofstream in(dir / "crowd.jsonl");
    in << R"({"t":0.1,"cmd":"teleport plaza"})" << "\n" << R"({"t":0.5,"cmd":"figures 100"})" << "\n";
  }
  // `extra` is appended to the common script, so the second run repeats the first one's commands
  // and then switches the batching off. That switch is the one difference between the two.
  auto run = [&](const std::string& name, const std::string& extra) {
    if (!extra.empty()) {
      std::ofstream in(dir / "crowd.jsonl", std::ios::app);
      in << extra << "\n";
    }
    auto r = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--scene", "Game", "--seconds", "1", "--data-dir",
                                   (dir / "data").string(), "--input", (dir / "crowd.jsonl").string(), "--dump",
                                   (dir / (name + ".json")).string()},
                                  dir.string());
    // An EXPECT, because ASSERT returns without a value and cannot be used in a lambda that
    // returns one.
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    std::ifstream out(dir / (name + ".json"));
    // With exceptions off, a missing or broken dump parses to a value that is no object. The
    // lambda then returns null, and the ASSERT_TRUE after the call reports it.
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    return j.is_object() ? j["render"]["frame"] : nlohmann::json();
  };
  nlohmann::json f = run("instanced", "");
  ASSERT_TRUE(f.is_object());
  EXPECT_GE(f["skinnedInstances"].get<int>(), 100) << "the figures and the player";
  EXPECT_LE(f["drawCalls"].get<int>(), 100);
  nlohmann::json single = run("single", R"({"t":0.6,"cmd":"skinning single"})");
  ASSERT_TRUE(single.is_object());
  // A body and a shadow for each of a hundred figures would be about 200 calls more; asking for
  // 150 leaves room for what the batched run already spends on them.
  EXPECT_GE(single["drawCalls"].get<int>(), f["drawCalls"].get<int>() + 150) << "one by one, as before";
  fs::remove_all(dir);
}

}  // namespace
