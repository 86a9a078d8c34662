// The city's mission givers as a player meets them: reachable points, every kind of mission,
// titles that save, rewards that buy weapons, and the console and dump that show them.
#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

#include "content/Content.h"
#include "content/city/CityInfo.h"
#include "content/city/CityScene.h"
#include "content/missions/MissionBook.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Utf8.h"
#include "game/core/WeaponCatalogue.h"
#include "game/facade/GameFacade.h"
#include "game/missions/ActTask.h"
#include "game/missions/TaskDialog.h"
#include "game/missions/TaskManager.h"

namespace {

using content::MissionBook;
using TT = game::AnimatorStates::TaskType;

// Checks the mission book against a city that is really loaded. The engine and its scene are built
// once for the suite and shared, so anything a test changes in them is still there for the next
// one. Most tests compute the givers afresh from the loaded scene's layout and compare them with
// the navmesh, the physics world, the weapon prices or the scene's own task managers. The console
// test starts a mission and cancels it again, which returns its giver to the offered state.
class MissionContentTest : public ::testing::Test {
 protected:
  // Preferences and the shared facade outlive an engine, so they are cleared before the new one
  // exists; otherwise progress left by an earlier suite could leak into this city.
  static void SetUpTestSuite() {
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    engine::EngineConfig cfg;
    // A fixed seed keeps runs repeatable, which matters because the console test expects a given
    // title from the giver at index 3.
    cfg.seed = 1;
    engine_ = new engine::Engine(cfg);
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::NavModule>();
    engine_->AddModule<engine::RenderModule>(*engine_);
    content::RegisterAll(*engine_);
    ASSERT_TRUE(engine_->LoadScene(content::city::CityScene::kName));
    engine_->RunFrames(2);
  }
  // The engine goes first and takes its scene with it; only then are the process-wide facade,
  // preferences and log cleared.
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
    game::GameFacade::ResetShared();
    engine::Prefs::Reset();
    engine::Log::Reset();
  }
  engine::Engine& E() { return *engine_; }
  // Valid only while the city scene is loaded, because the result of the lookup is dereferenced
  // without a check.
  const content::city::CityLayout& Layout() { return *content::city::CityInfo::Find(E().scene())->layout; }
  game::GameFacade& F() { return *game::GameFacade::Instance(); }

  // Static because googletest makes a new fixture object for each test, while the engine has to
  // last from suite set-up to tear-down.
  static engine::Engine* engine_;
};
engine::Engine* MissionContentTest::engine_ = nullptr;

TEST_F(MissionContentTest, EveryPointAndGiverIsOnTheNavmeshAndReachableOnFootFromTheStart) {
  engine::NavMesh& nav = E().GetModule<engine::NavModule>()->mesh();
  ASSERT_TRUE(nav.IsReady());
  const glm::vec3 start = Layout().playerStart.position;
  for (const MissionBook::Giver& g : MissionBook::Givers(Layout())) {
    // The giver's own position goes in last, so for a giver with 3 points a trace of "spot 3"
    // means the giver itself.
    std::vector<glm::vec3> spots = g.points;
    spots.push_back(g.position);
    for (size_t i = 0; i < spots.size(); ++i) {
      SCOPED_TRACE(g.name + " spot " + std::to_string(i));
      engine::NavMeshHit hit;
      ASSERT_TRUE(nav.SamplePosition(spots[i], 0.6f, hit));
      engine::NavPath path;
      ASSERT_TRUE(nav.CalculatePath(start, spots[i], path));
      // A path that was found may still stop short, so both its status and the distance from its
      // last corner to the spot are checked.
      EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(glm::distance(path.corners.back(), spots[i]), 1.0f);
    }
    // Cars are brought where a car can stand: nothing solid around the spot at a car's height.
    auto solids = engine::Physics::OverlapSphere(g.delivery + glm::vec3(0, 1.8f, 0), 1.2f, 1u << 0,
                                                 engine::QueryTriggerInteraction::Ignore);
    // The sphere reaches from 0.6 to 3.0 above the delivery spot (centre 1.8, radius 1.2), so
    // anything lower does not count. The message calls front() only when the check fails, and then
    // the list has at least one entry.
    EXPECT_TRUE(solids.empty()) << g.name << " delivery touches " << solids.front()->gameObject()->name;
  }
}

TEST_F(MissionContentTest, SixGiversCoverEveryKindBothItemsAndTheirChainsFitTheirPoints) {
  const std::vector<MissionBook::Giver> givers = MissionBook::Givers(Layout());
  ASSERT_GE(givers.size(), 6u);
  // Filled across all the givers and compared after the loops, so a kind or item may come from any
  // chain.
  std::set<int> kinds, props;
  std::set<std::string> titles, districts;
  for (const MissionBook::Giver& g : givers) {
    SCOPED_TRACE(g.name);
    districts.insert(g.district);
    EXPECT_GE(g.chain.size(), 3u);
    for (const MissionBook::Mission& m : g.chain) {
      SCOPED_TRACE(m.title);
      kinds.insert(static_cast<int>(m.type));
      if (m.type == TT::限时击杀掉道具) {
        props.insert(static_cast<int>(m.prop));
        EXPECT_GT(m.time, 60.0f);
      }
      EXPECT_GT(m.goal, 0);
      EXPECT_GT(m.money, 0);
      if (m.type == TT::目标点移动) {
        // The points used run from firstPoint to firstPoint + goal - 1, so equality is allowed:
        // firstPoint 2 with goal 3 needs 5 points.
        EXPECT_LE(m.firstPoint + m.goal, static_cast<int>(g.points.size()));
      }
      if (m.type == TT::犯罪星级) {
        EXPECT_LE(m.goal, 5);
      }
      // The title is the save's key: unique, Chinese, and free of the save's separators.
      EXPECT_TRUE(titles.insert(m.title).second) << "a second mission with this title";
      EXPECT_EQ(m.title.find_first_of("^~"), std::string::npos);
      // Bytes outnumber characters only if some character is multi-byte: "黄区的规矩" is 15 bytes for 5
      // characters, while a plain ASCII title would give equal numbers.
      EXPECT_GT(m.title.size(), engine::Utf8::Length(m.title)) << "not Chinese";
      // Lines alternate the giver and the player; the player's answer comes last.
      const size_t lines = std::count(m.lines.begin(), m.lines.end(), '^') + 1;
      EXPECT_GE(lines, 2u);
      // One '^' makes two lines, the giver's and the answer; an odd count would leave the giver
      // with the last word.
      EXPECT_EQ(lines % 2, 0u);
    }
  }
  EXPECT_EQ(kinds.size(), 5u);
  EXPECT_EQ(props.size(), 2u);
  EXPECT_EQ(districts.size(), givers.size()) << "one giver a district";
}

TEST_F(MissionContentTest, TheFirstGiverStandsByTheStartAndAFewMissionsBuyABetterWeapon) {
  const std::vector<MissionBook::Giver> givers = MissionBook::Givers(Layout());
  const glm::vec3 start = Layout().playerStart.position;
  for (size_t i = 1; i < givers.size(); ++i)
    EXPECT_LT(glm::distance(givers[0].position, start), glm::distance(givers[i].position, start));
  EXPECT_LT(glm::distance(givers[0].position, start), 20.0f);
  // From the new game's cash, the first giver's first three missions buy the UZI (the first
  // automatic), and no early reward buys the top of the shop outright.
  game::WeaponCatalogue::Fill();
  // Prices are read only after Fill has put the rows in the catalogue.
  const int uzi = F().GetWeaponDetail(game::AnimatorStates::WeaponType::UZI微冲).weaponPrice;
  const int gatling = F().GetWeaponDetail(game::AnimatorStates::WeaponType::加特林机枪).weaponPrice;
  ASSERT_GT(uzi, 0);
  // A default-constructed UserData gives the new game's cash, whatever the shared scene's player
  // holds by now.
  int cash = game::UserData().Moneys;
  EXPECT_LE(cash, uzi) << "the new game's cash buys it already";
  for (int m = 0; m < 3; ++m) cash += givers[0].chain[static_cast<size_t>(m)].money;
  EXPECT_GT(cash, uzi);
  int total = 0;
  for (const MissionBook::Giver& g : givers)
    for (const MissionBook::Mission& m : g.chain) {
      // The limit is a fifth of the price in whole numbers and is itself excluded: at 30000 a
      // reward must stay below 6000.
      EXPECT_LT(m.money, gatling / 5) << m.title;
      total += m.money;
    }
  const int pkm = F().GetWeaponDetail(game::AnimatorStates::WeaponType::PKM).weaponPrice;
  EXPECT_GT(total, pkm) << "the whole story buys a machine gun";
}

TEST_F(MissionContentTest, TheSceneHoldsTheGiversWithTheirPointsHiddenUntilAMissionShowsThem) {
  ASSERT_EQ(F().taskManagers.size(), MissionBook::Givers(Layout()).size());
  size_t points = 0;
  for (const auto& r : F().taskManagers) {
    game::TaskManager* g = r.get();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->taskObj->activeSelf());
    EXPECT_TRUE(g->taskDialog) << "the dialogue panel";
    for (const auto& p : g->movePos) EXPECT_FALSE(p->activeSelf());
    points += g->movePos.size();
  }
  // Equal totals mean the facade's list has as many entries as the givers have points between
  // them.
  EXPECT_EQ(F().allActTask.size(), points);
}

TEST_F(MissionContentTest, TheConsoleRefusesWhatItCannotDoAndSaysWhy) {
  struct Case {
    const char* line;
    const char* says;
  };
  // These run before any mission is accepted, since the cancel and point cases expect none to be
  // running.
  const Case cases[] = {
      {"mission accept 9", "is not a giver index (0 to 5)"},
      {"mission accept x", "is not a giver index"},
      {"mission cancel 不存在", "no running mission is titled '不存在'"},
      {"mission point", "no running mission shows a point"},
      {"mission fly", "no 'fly'"},
  };
  for (const Case& c : cases) {
    engine::Console::Result r = E().console().Execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << ": " << r.output;
  }
  ASSERT_TRUE(E().console().Execute("mission accept 3").ok);
  engine::Console::Result again = E().console().Execute("mission accept 3");
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.output.find("already running"), std::string::npos);
  // The dump is a snapshot, so it has to be taken again after the cancel to show the change.
  nlohmann::json d = E().DumpSections()["missions"];
  ASSERT_EQ(d["active"].size(), 1u);
  EXPECT_EQ(d["active"][0]["title"], "黄区的规矩");
  EXPECT_EQ(d["active"][0]["goal"], 2);
  EXPECT_EQ(d["givers"][3]["state"], "active");
  EXPECT_EQ(d["questList"], nlohmann::json::array({"黄区的规矩"}));
  ASSERT_TRUE(E().console().Execute("mission cancel 黄区的规矩").ok);
  d = E().DumpSections()["missions"];
  EXPECT_TRUE(d["active"].empty());
  EXPECT_EQ(d["givers"][3]["state"], "offered");
}

}  // namespace
