// The navmesh the build bakes and ships beside the program: it is the default city's, it answers
// path queries exactly as a bake made at start does, and the scene reads it in place, baking (with
// a warning) only for a city it was not made for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/city/CityNav.h"
#include "content/city/CityScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "game/facade/GameFacade.h"

namespace fs = std::filesystem;
using namespace content::city;

namespace {

const fs::path kShipped = CityNav::ShippedFile(CITYBREAK_GENERATED_DIR);

void ResetShared() {
  engine::Prefs::Reset();
  engine::Log::Reset();
  game::GameFacade::ResetShared();
}

TEST(CityShippedNavmesh, TheBuildsBakeIsTheDefaultCitysAndFindsThePathsAFreshBakeFinds) {
  ASSERT_TRUE(fs::exists(kShipped)) << kShipped << ": the build makes it";
  const CityLayout layout = CityLayout::Generate(engine::EngineConfig{}.seed);
  const engine::NavInputGeometry geometry = CityNav::Geometry(layout);
  engine::Log::StartCapture();
  engine::NavMesh shipped, fresh;
  ASSERT_TRUE(shipped.Bake(geometry, CityNav::Settings(), engine::NavBakeSources{kShipped, {}}));
  ASSERT_TRUE(fresh.Bake(geometry, CityNav::Settings()));
  EXPECT_TRUE(shipped.LastBake().fromShipped) << "made for another city or other settings: the build is stale";
  EXPECT_FALSE(shipped.LastBake().shippedStale);
  EXPECT_FALSE(engine::Log::CapturedContains("navigation mesh", engine::LogLevel::Warning));
  engine::Log::Reset();
  EXPECT_EQ(shipped.LastBake().tiles, fresh.LastBake().tiles);
  EXPECT_EQ(shipped.LastBake().polygons, fresh.LastBake().polygons);

  // From every landmark to every other, snapped onto the mesh first (some stand on roofs or in
  // the park): the same corners and the same status, bit for bit.
  std::vector<glm::vec3> points;
  for (const Landmark& m : layout.landmarks) {
    engine::NavMeshHit hit;
    if (fresh.SamplePosition(m.position, 8.0f, hit)) points.push_back(hit.position);
  }
  ASSERT_GE(points.size(), layout.landmarks.size() / 2) << "most landmarks stand by the walkable city";
  int complete = 0;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = 0; j < points.size(); ++j) {
      if (i == j) continue;
      engine::NavPath a, b;
      const bool okA = fresh.CalculatePath(points[i], points[j], a);
      const bool okB = shipped.CalculatePath(points[i], points[j], b);
      ASSERT_EQ(okA, okB) << i << " -> " << j;
      ASSERT_EQ(a.status, b.status) << i << " -> " << j;
      ASSERT_EQ(a.corners, b.corners) << i << " -> " << j;
      if (a.status == engine::NavPathStatus::Complete) ++complete;
    }
  EXPECT_GT(complete, static_cast<int>(points.size() * (points.size() - 1) / 2)) << "most pairs are joined";
}

// The scene with the generated folder: the default city reads the shipped bake and writes nothing
// into the data folder; another seed's city is baked, says why once, and is cached as before.
TEST(CityShippedNavmesh, TheSceneReadsItForTheDefaultCityAndBakesAnotherWithAWarning) {
  const fs::path data = fs::temp_directory_path() / ("citybreak_city_shipped_" + std::to_string(::getpid()));
  fs::remove_all(data);
  struct Case {
    uint32_t seed;
    bool fromShipped;
  };
  for (const Case c : {Case{engine::EngineConfig{}.seed, true}, Case{8, false}}) {
    SCOPED_TRACE(c.seed);
    ResetShared();
    fs::create_directories(data);
    engine::EngineConfig cfg;
    cfg.seed = c.seed;
    cfg.dataDir = data.string();
    cfg.contentDir = CITYBREAK_GENERATED_DIR;
    engine::Log::StartCapture();
    {
      engine::Engine e(cfg);
      e.AddModule<engine::InputModule>(e);
      e.AddModule<engine::PhysicsWorld>();
      e.AddModule<engine::NavModule>();
      e.AddModule<engine::RenderModule>(e);
      content::RegisterAll(e);
      ASSERT_TRUE(e.LoadScene(CityScene::kName));
      e.RunFrames(2);
      CityInfo* city = CityInfo::Find(e.scene());
      ASSERT_NE(city, nullptr);
      EXPECT_EQ(city->stats.navFromShipped, c.fromShipped);
      EXPECT_TRUE(city->navMesh->IsReady());
      const nlohmann::json nav = e.DumpSections()["world"]["navmesh"];
      EXPECT_EQ(nav["fromShipped"], c.fromShipped);
      EXPECT_EQ(nav["shippedStale"], !c.fromShipped);
      EXPECT_EQ(nav["threads"].get<int>() > 0, !c.fromShipped);
    }
    EXPECT_EQ(engine::Log::CapturedContains("was made for other geometry or settings", engine::LogLevel::Warning),
              !c.fromShipped);
    EXPECT_EQ(engine::Log::CapturedContains(kShipped.string(), engine::LogLevel::Warning), !c.fromShipped);
    EXPECT_EQ(fs::exists(CityNav::CacheFolder(data.string())), !c.fromShipped)
        << "only a bake made at start goes to the data folder";
    fs::remove_all(data);
  }
  ResetShared();
}

}  // namespace
