// Steady frames allocate nothing: the engine and the game as the program sets them up, headless,
// counted by the allocation hook around each frame after the scene has settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyCode.h"
#include "game/facade/GameFacade.h"

namespace {

struct Case {
  const char* name;
  const char* scene;
  bool walk;   // holds W from the start: the player walks up the street (and stands otherwise)
  bool mouse;  // a mouse pointer over the screen, as in a window: the UI's events run every frame
  int crowd;   // computer roles standing around the player
  bool population = false;  // the city's walkers about: each newcomer's set-up allocates, so these
                            // runs settle until the population is full
};

const Case kCases[] = {
    {"Empty", "Empty", false, false, 0},
    {"GameStanding", "Game", false, false, 0},
    {"GameWalking", "Game", true, false, 0},
    {"GameWalkingWithMouse", "Game", true, true, 0},
    {"GameStandingInACrowd", "Game", false, false, 40},
    {"GameStandingAmongWalkers", "Game", false, false, 0, true},
};

class FrameAllocation : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
  }
  void TearDown() override {
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
  }
};

TEST(FrameAllocationHook, CountsAllocationsOnThisThread) {
  ASSERT_TRUE(engine::AllocationCounter::hooked());
  uint64_t before = engine::AllocationCounter::ThisThread();
  auto p = std::make_unique<int>(3);
  std::vector<int> v(100);
  EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 2u);
}

TEST_P(FrameAllocation, SteadyFramesAllocateNothing) {
  const Case& c = GetParam();
  engine::EngineConfig cfg;
  cfg.headless = true;
  auto e = std::make_unique<engine::Engine>(cfg);
  app::App::SetUpEngine(*e);
  ASSERT_TRUE(e->LoadScene(c.scene));
  // The city's population comes and goes, and each newcomer's set-up allocates: these frames are
  // the player's and the city's own.
  if (std::string(c.scene) == "Game" && !c.population) {
    auto off = e->console().Execute("population off");
    ASSERT_TRUE(off.ok) << off.output;
  }
  auto* input = e->GetModule<engine::InputModule>();
  if (c.walk) input->QueueKey(engine::KeyCode::W, true);
  if (c.mouse) input->QueueMousePosition({900, 500}, {4, 0});
  if (c.crowd > 0) {
    auto r = e->console().Execute("crowd " + std::to_string(c.crowd));
    ASSERT_TRUE(r.ok) << r.output;
  }
  // Settle: creation steps, pools filling, containers reaching their working size (a crowd's
  // ragdolls follow the animation for their first two seconds).
  e->RunFrames(c.population ? 600 : c.crowd > 0 ? 120 : 60);
  const nlohmann::json before = e->DumpSections()["player"];
  constexpr int kFrames = 60;
  std::vector<uint64_t> counts;
  counts.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    uint64_t before = engine::AllocationCounter::ThisThread();
    e->Frame();
    counts.push_back(engine::AllocationCounter::ThisThread() - before);
  }
  if (std::string(c.scene) == "Game") {
    // The run did what its name says: on foot on the street, walking or standing.
    const nlohmann::json after = e->DumpSections()["player"];
    ASSERT_TRUE(after.is_object()) << "a player in the city";
    EXPECT_EQ(after["onGround"], true);
    const float walked = after["position"][2].get<float>() - before["position"][2].get<float>();
    if (c.walk)
      EXPECT_GT(walked, 5.0f) << "walking at 4 m/s for 2 s";
    else
      EXPECT_EQ(walked, 0.0f);
    if (c.population) {
      const nlohmann::json population = e->DumpSections()["population"];
      int walking = 0;
      for (const auto& group : population["groups"]) walking += group["walking"].get<int>();
      EXPECT_GT(walking, 5) << "walkers on their routes around the player";
      EXPECT_GT(population["trafficMoving"].get<int>(), 0) << "traffic driving its routes";
    }
  }
  uint64_t total = 0;
  for (uint64_t n : counts) total += n;
  std::string list;
  for (uint64_t n : counts) list += std::to_string(n) + " ";
  std::printf("[ allocations ] %s: %.2f per frame over %d frames (max %llu)\n", c.name,
              static_cast<double>(total) / kFrames, kFrames,
              static_cast<unsigned long long>(*std::max_element(counts.begin(), counts.end())));
  EXPECT_EQ(total, 0u) << "allocations per frame: " << list;
  // The dump tells the same over its last frames.
  const nlohmann::json dumped = e->DumpSections()["allocations"];
  EXPECT_EQ(dumped["counted"], true);
  EXPECT_EQ(dumped["frames"], 60);
  EXPECT_EQ(dumped["maxPerFrame"], total);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameAllocation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
