/*
 * Builds the city inside the test process and compares what physics casts, navmesh queries,
 * console commands and the world dump report with the layout behind it. The CitySceneTest fixture
 * loads seed 1 once and keeps that engine in a static pointer, so its tests share one scene, and
 * what one test moves or clears is still so for the next. The CitySceneBuilds tests make their own
 * engines instead. Preferences, log and facade are reached through static calls, so they are reset
 * before a build and again once its engine is gone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/character/CharacterContent.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/city/CityScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "game/ai/AIData.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "engine/ui/Text.h"
#include "game/facade/GameFacade.h"
#include "game/platform/ADHelper.h"
#include "game/platform/SDKManager.h"

namespace fs = std::filesystem;
using namespace content::city;

namespace {

// Layer masks carry one bit per layer number: bit 0 is the default layer, and bit 4 (value 16) is
// the layer the river test reads back as 4.
constexpr uint32_t kDefault = 1u << 0;
constexpr uint32_t kWater = 1u << 4;

// None of these three takes an engine, so what one build leaves in them would be seen by the next.
// The tests call this with no city engine alive: before a load, and after the old engine is
// destroyed.
void ResetShared() {
  engine::Prefs::Reset();
  engine::Log::Reset();
  game::GameFacade::ResetShared();
}

// An engine with the modules the city needs, the game's content registered and "Game" loaded.
std::unique_ptr<engine::Engine> LoadCity(uint32_t seed, const std::string& dataDir = {}, bool async = false) {
  // An empty dataDir leaves the build without a named data folder; only the cache test passes one,
  // since it needs two builds to share it.
  engine::EngineConfig cfg;
  cfg.seed = seed;
  cfg.dataDir = dataDir;
  auto e = std::make_unique<engine::Engine>(cfg);
  e->AddModule<engine::InputModule>(*e);
  e->AddModule<engine::PhysicsWorld>();
  e->AddModule<engine::NavModule>();
  e->AddModule<engine::RenderModule>(*e);
  content::RegisterAll(*e);
  if (async) {
    auto load = e->LoadSceneAsync(CityScene::kName);
    // The load advances only as frames run here, so the loop drives them by hand. The cap of
    // 100000 turns a load that never finishes into a failed expectation instead of a hung test.
    for (int i = 0; i < 100000 && !load->isDone(); ++i) e->Frame();
    EXPECT_TRUE(load->isDone());
  } else {
    EXPECT_TRUE(e->LoadScene(CityScene::kName));
  }
  // Both ways of loading end with two more frames, so callers look at a scene that has already
  // been running, not one that has only just loaded.
  e->RunFrames(2);
  return e;
}

// The process id keeps test processes that run at the same time apart, and anything left by an
// earlier run is wiped. A second call with the same tag in one process empties the first folder,
// so use one tag per test. The caller removes the folder when done.
std::string TempDir(const char* tag) {
  fs::path p = fs::temp_directory_path() / ("citybreak_city_" + std::string(tag) + "_" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// Pads to 16 digits, so 0x1f becomes "000000000000001f" and the text can be compared directly with
// the dump. The buffer holds the 16 digits and the terminator; the cast matches %llx on platforms
// where uint64_t is a plain unsigned long.
std::string HashHex(uint64_t h) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

// One city, built once, for the tests that only look at it.
class CitySceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ResetShared();
    // Ownership passes from the unique_ptr to the static pointer, so TearDownTestSuite has to
    // delete it. The delete comes before the final reset there, so that the scene is gone when the
    // shared state is cleared.
    engine_ = LoadCity(1).release();
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
    ResetShared();
  }
  engine::Engine& E() { return *engine_; }
  // Looks the info up in the scene on each call, so the fixture keeps no pointer of its own into
  // the scene. Layout() goes through here too.
  CityInfo& City() {
    CityInfo* c = CityInfo::Find(E().scene());
    EXPECT_NE(c, nullptr);
    return *c;
  }
  const CityLayout& Layout() { return *City().layout; }

  // Set only between SetUpTestSuite and TearDownTestSuite; E() must not be called outside that
  // span.
  static engine::Engine* engine_;
};
engine::Engine* CitySceneTest::engine_ = nullptr;

TEST_F(CitySceneTest, FacadeMeasuresTheMapFromTheGroundAndRespawnsAtTheHospital) {
  game::GameFacade* f = game::GameFacade::Instance();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->ground);
  EXPECT_EQ(f->ground->name, "Ground");
  glm::vec3 size = Layout().ExtentMax() - Layout().ExtentMin();
  // groundx and groundz are full widths, maximum minus minimum, not half extents.
  EXPECT_NEAR(f->groundx, size.x, 0.1f);
  EXPECT_NEAR(f->groundz, size.z, 0.1f);
  // The ground's position is the map's origin: the middle of the extent.
  glm::vec3 mid = 0.5f * (Layout().ExtentMin() + Layout().ExtentMax());
  EXPECT_NEAR(f->ground->transform()->position().x, mid.x, 0.01f);
  EXPECT_NEAR(f->ground->transform()->position().z, mid.z, 0.01f);
  ASSERT_TRUE(f->ResetPos);
  // The respawn object has to match the layout's point to a centimetre, while the hospital only
  // has to be within 10 m, because the respawn point may stand beside the landmark.
  EXPECT_LT(glm::length(f->ResetPos->transform()->position() - Layout().respawn.position), 0.01f);
  const Landmark* hospital = Layout().FindLandmark("hospital");
  ASSERT_NE(hospital, nullptr);
  EXPECT_LT(glm::length(f->ResetPos->transform()->position() - hospital->position), 10.0f);
}

TEST_F(CitySceneTest, ThePlaySceneHasItsBridgeAndItsTouchLookLabel) {
  // Without a host every question gets its fallback, and a rewarded video pays out at once.
  ASSERT_NE(game::SDKManager::Instance, nullptr);
  EXPECT_FALSE(game::ADHelper::IsShowGameAttack());
  // The count is read straight after the call, so the reward has to arrive inside ShowVideo and
  // not some frames later. Comparing with exactly 1 also catches a double payout.
  int rewarded = 0;
  game::ADHelper::ShowVideo([&] { ++rewarded; });
  EXPECT_EQ(rewarded, 1);
  int bridges = 0;
  // Adds 1 for each root object that carries the bridge itself. Two bridges would be as wrong as
  // none.
  for (auto* r : E().scene().roots()) bridges += r->GetComponent<game::SDKManager>() != nullptr;
  EXPECT_EQ(bridges, 1);
  game::GameFacade* f = game::GameFacade::Instance();
  ASSERT_TRUE(f && f->touchText);
  auto* label = f->touchText->GetComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->text.empty());
}

TEST_F(CitySceneTest, GroundProbesLandOnTheSurfaceAtEveryLandmark) {
  for (const Landmark& m : Layout().landmarks) {
    engine::RaycastHit hit;
    // The ray starts 50 m above the landmark and reports the first thing below, so a roof or
    // canopy over the point fails the height check just as wrong ground does.
    ASSERT_TRUE(engine::Physics::Raycast(m.position + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 500.0f, kDefault))
        << m.name;
    EXPECT_NEAR(hit.point.y, m.position.y, 0.05f) << m.name;
  }
}

TEST_F(CitySceneTest, TriggerZonesSitOnLayerTwoWhereNoGameMaskReaches) {
  engine::SceneObject* place = E().scene().Find("City/Placement");
  ASSERT_NE(place, nullptr);
  auto zones = place->GetComponentsInChildren<engine::BoxCollider>();
  EXPECT_EQ(zones.size(), Layout().TriggerZones().size());
  for (engine::BoxCollider* c : zones) {
    EXPECT_EQ(c->gameObject()->layer(), 2) << c->gameObject()->name;
    EXPECT_TRUE(c->isTrigger()) << c->gameObject()->name;
  }
  // A ray with every layer but 2 passes through a pickup's zone onto the ground beneath it.
  for (const PlacedPickup& p : Layout().pickups) {
    engine::RaycastHit hit;
    // A pickup hangs half a metre above its ground. One at y = 0.7 has its ray start at 1.4 and
    // must land at 0.2; stopping at the zone around the pickup would give a greater height and
    // layer 2.
    ASSERT_TRUE(engine::Physics::Raycast(p.position + glm::vec3(0, 0.7f, 0), {0, -1, 0}, hit, 10.0f, ~(1u << 2)))
        << p.name;
    EXPECT_NE(hit.collider->gameObject()->layer(), 2) << p.name;
    EXPECT_NEAR(hit.point.y, p.position.y - 0.5f, 0.05f) << p.name;
  }
}

TEST_F(CitySceneTest, TheRiverIsWaterOverABedAndTheFallCheckFindsFirmGround) {
  // Someone standing on the riverbed: the water probe from 1.5 m above the feet finds water...
  glm::vec3 wading{320.0f, CityLayout::kRiverbed, 100.0f};
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(wading + glm::vec3(0, 1.5f, 0), {0, -1, 0}, hit, 2.0f, kWater));
  EXPECT_EQ(hit.collider->gameObject()->layer(), 4);
  EXPECT_NEAR(hit.point.y, CityLayout::kWaterSurface, 0.01f);
  // ...and the ground probe from 50 m up finds the bed, or the bridge deck under a bridge.
  ASSERT_TRUE(engine::Physics::Raycast(wading + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 500.0f, kDefault));
  EXPECT_NEAR(hit.point.y, CityLayout::kRiverbed, 0.01f);
  // Same x in mid-river, but at z = 0, where the bridge crosses. From 50 m up the deck is met
  // first, so the expected height is 0 and not the riverbed.
  glm::vec3 underBridge{320.0f, CityLayout::kRiverbed, 0.0f};
  ASSERT_TRUE(engine::Physics::Raycast(underBridge + glm::vec3(0, 50, 0), {0, -1, 0}, hit, 500.0f, kDefault));
  EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
  // Water never stops a query of the default layer: bodies and probes pass through it.
  EXPECT_FALSE(engine::Physics::Raycast({320.0f, -1.0f, 100.0f}, {0, -1, 0}, 1.0f, kDefault));
}

TEST_F(CitySceneTest, RouteAssetsHoldTheLayoutsLoopsAndTheirLegsAreClear) {
  engine::SceneObject* routes = E().scene().Find("City/Routes");
  ASSERT_NE(routes, nullptr);
  auto data = routes->GetComponentsInChildren<game::AIData>();
  // The loop pairs assets and routes by index, so the counts must agree before it starts. The name
  // check then shows whether the order still matches.
  ASSERT_EQ(data.size(), Layout().routes.size());
  for (size_t r = 0; r < data.size(); ++r) {
    const CityRoute& route = Layout().routes[r];
    EXPECT_EQ(data[r]->gameObject()->name, route.name);
    ASSERT_EQ(data[r]->points.size(), route.points.size()) << route.name;
    // Police spawn points are not checked as a loop with legs between them; their name and number
    // of points have been compared by now.
    if (route.kind == RouteKind::PoliceSpawns) continue;
    const auto& pts = data[r]->points;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The modulo closes the loop: with four points, i = 3 tests the leg from the last point back
      // to the first.
      glm::vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
      // Three heights, because a single ray could pass over a low obstacle or under a raised one.
      for (float h : {0.5f, 1.0f, 1.5f}) {
        glm::vec3 from = a + glm::vec3(0, h, 0), d = b - a;
        // The length both normalises the direction and limits the ray, so nothing beyond the next
        // point counts. Neighbouring points must therefore differ, or there is no direction to
        // cast in.
        float len = glm::length(d);
        engine::RaycastHit hit;
        bool blocked =
            engine::Physics::Raycast(from, d / len, hit, len, kDefault, engine::QueryTriggerInteraction::Ignore);
        EXPECT_FALSE(blocked) << route.name << "[" << i << "] +" << h << " m hits "
                              << (blocked ? hit.collider->gameObject()->name : std::string());
      }
    }
  }
}

TEST_F(CitySceneTest, CarRoutePointsHaveRoomForACar) {
  int checked = 0;
  for (const CityRoute& r : Layout().routes) {
    if (r.kind != RouteKind::Car) continue;
    for (const glm::vec3& p : r.points) {
      // The sphere spans 0.2 m to 2.2 m above the route point, so a flat road does not count as a
      // touch, but kerbside props and walls within a metre do.
      auto found = engine::Physics::OverlapSphere(p + glm::vec3(0, 1.2f, 0), 1.0f, kDefault,
                                                  engine::QueryTriggerInteraction::Ignore);
      EXPECT_TRUE(found.empty()) << r.name << " (" << p.x << ", " << p.z << ") touches "
                                 << (found.empty() ? std::string() : found[0]->gameObject()->name);
      ++checked;
    }
  }
  // Without this the test would pass with no car routes at all, since the loops above would have
  // nothing to check.
  EXPECT_GT(checked, 100);
}

TEST_F(CitySceneTest, PedestrianRoutesLieOnTheNavmeshWhichJoinsTheCityUp) {
  // The city hands its mesh to the navigation module, where path followers look for it.
  auto* module = E().GetModule<engine::NavModule>();
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(City().navMesh);
  // The module must hold the very same mesh as the city, not an equal copy.
  EXPECT_EQ(module->shared(), City().navMesh);
  engine::NavMesh& nav = module->mesh();
  ASSERT_TRUE(nav.IsReady()) << nav.LastBake().error;
  for (const CityRoute& r : Layout().routes) {
    if (r.kind != RouteKind::Pedestrian) continue;
    for (size_t i = 0; i < r.points.size(); ++i) {
      engine::NavMeshHit hit;
      // A route point may lie up to half a metre from the mesh and still count as on it.
      EXPECT_TRUE(nav.SamplePosition(r.points[i], 0.5f, hit)) << r.name << "[" << i << "]";
    }
  }
  // Sidewalks, crossings and the bridge are one walkable surface: the plaza reaches the base.
  engine::NavPath path;
  ASSERT_TRUE(nav.CalculatePath(Layout().FindLandmark("plaza")->position,
                                Layout().FindLandmark("military_base")->position, path));
  // A path that stops short of the base is not enough. In the corner check that follows, a corner
  // at x = 320 passes on the bridge deck near height 0 and fails only below -0.5, down in the
  // river.
  EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
  // Nobody is routed through the river: no corner lies over the water.
  for (const glm::vec3& c : path.corners) EXPECT_FALSE(c.x > 300.5f && c.x < 339.5f && c.y < -0.5f);
}

TEST_F(CitySceneTest, WorldDumpNamesSeedHashExtentLandmarksAndPlacement) {
  nlohmann::json w = E().DumpSections()["world"];
  ASSERT_TRUE(w.is_object());
  EXPECT_EQ(w["seed"], 1);
  // The hash is dumped as fixed-width hex text, not as a number, so the layout's value goes
  // through HashHex first.
  EXPECT_EQ(w["hash"], HashHex(Layout().Hash()));
  glm::vec3 size = Layout().ExtentMax() - Layout().ExtentMin();
  // Vectors are dumped as arrays in x, y, z order, so index 0 is x and index 2 is z.
  EXPECT_NEAR(w["extent"]["size"][0].get<double>(), size.x, 0.01);
  EXPECT_NEAR(w["extent"]["size"][2].get<double>(), size.z, 0.01);
  ASSERT_TRUE(w["landmarks"].contains("hospital"));
  EXPECT_NEAR(w["landmarks"]["hospital"][0].get<double>(), Layout().FindLandmark("hospital")->position.x, 0.01);
  const nlohmann::json& p = w["placement"];
  EXPECT_EQ(p["pedestrianSpawns"].size(), Layout().pedestrianSpawns.size());
  EXPECT_EQ(p["trafficSpawns"].size(), Layout().trafficSpawns.size());
  EXPECT_EQ(p["parkedCars"].size(), Layout().parkedCars.size());
  EXPECT_EQ(p["policeSpawners"].size(), Layout().policeSpawners.size());
  EXPECT_EQ(p["missionGivers"].size(), Layout().missionGivers.size());
  EXPECT_EQ(p["pickups"].size(), Layout().pickups.size());
  for (const char* k : {"shop", "respawn", "playerStart"}) EXPECT_TRUE(p.contains(k)) << k;
  EXPECT_EQ(w["navmesh"]["ready"], true);
}

TEST_F(CitySceneTest, TeleportMovesTheCameraUntilThereIsAPlayer) {
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  // The city's own player arrives with the scene; take it away to see the camera path first.
  game::GameFacade* facade = game::GameFacade::Instance();
  ASSERT_NE(facade, nullptr);
  // Clears only the facade's pointer; the player object stays in the scene. The pointer is not put
  // back, so tests that run later in this fixture may find no MainPlayer.
  facade->MainPlayer = nullptr;
  engine::Console& console = E().console();

  auto r = console.Execute("teleport docks");
  EXPECT_TRUE(r.ok) << r.output;
  glm::vec3 docks = Layout().FindLandmark("docks")->position;
  // The camera is put 1.7 m above the place named. The same lift applies to plain coordinates,
  // which is why a height of 120 below ends at 121.7.
  EXPECT_LT(glm::length(cam->transform()->position() - (docks + glm::vec3(0, 1.7f, 0))), 0.01f);

  // The numbers are x, y, z, yaw and pitch. Yaw 90 faces +x and pitch 60 tilts down, so forward.y
  // is -sin 60 = -0.866 and forward.x is cos 60 = 0.5, which clears the 0.4 bound.
  r = console.Execute("teleport 10 120 -40 90 60");
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_LT(glm::length(cam->transform()->position() - glm::vec3(10, 121.7f, -40)), 0.01f);
  glm::vec3 look = cam->transform()->forward();
  EXPECT_NEAR(look.y, -std::sin(glm::radians(60.0f)), 1e-3f);
  EXPECT_GT(look.x, 0.4f);

  // Bad input moves nothing and says why.
  const glm::vec3 before = cam->transform()->position();
  struct Bad {
    const char* line;
    const char* says;
  };
  // Each line fails for its own reason: unknown name, wrong argument count, text that is no
  // number, a NaN, or a position too far out sideways, below or above. The text matched is a
  // fragment, so the rest of the message may change.
  for (Bad b : {Bad{"teleport nowhere", "no landmark 'nowhere'"}, Bad{"teleport 1 2", "usage"},
                Bad{"teleport 1 x 3", "'x' is not a number"}, Bad{"teleport 1 2 3 east", "yaw 'east'"},
                Bad{"teleport", "usage"}, Bad{"teleport 1 2 nan", "'nan' is not a number"},
                Bad{"teleport 1e9 0 0", "outside the city"}, Bad{"teleport 0 -500 0", "outside the city"},
                Bad{"teleport 0 5000 0 90", "outside the city"}}) {
    r = console.Execute(b.line);
    EXPECT_FALSE(r.ok) << b.line;
    EXPECT_NE(r.output.find(b.says), std::string::npos) << b.line << " -> " << r.output;
    // Exact equality is meant here: a refused command must not write to the camera at all, not
    // even a rounded value.
    EXPECT_EQ(cam->transform()->position(), before) << b.line;
  }

  // Once the facade has a player, the player's root moves and the camera stays.
  game::GameFacade* f = game::GameFacade::Instance();
  ASSERT_NE(f, nullptr);
  engine::SceneObject* root = E().scene().CreateObject("PlayerRoot");
  // The PlayerInfo sits on a child and names its parent as root, so the test can tell that the
  // root is what moves. Unlike the camera, the root lands on the landmark itself, without the 1.7
  // m lift.
  auto* role = E().scene().CreateObject("Player", root)->AddComponent<game::PlayerInfo>();
  role->rootTransform = root;
  f->MainPlayer = role;
  r = console.Execute("teleport park");
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("player"), std::string::npos);
  EXPECT_LT(glm::length(root->transform()->position() - Layout().FindLandmark("park")->position), 0.01f);
  EXPECT_EQ(cam->transform()->position(), before);
  // The pointer is cleared before the object goes, so the facade does not name a player whose root
  // has been destroyed.
  f->MainPlayer = nullptr;
  E().scene().Destroy(root);
}

// What the follow camera treats as an obstacle: buildings and walls pull it in, lamp posts and tree
// trunks do not (they stay solid for everything else).
TEST_F(CitySceneTest, TheCameraLooksPastThinPropsButNotPastBuildings) {
  game::CameraFraming framing;  // the rig's defaults
  size_t thin = 0, solid = 0;
  for (engine::BoxCollider* c : E().scene().Find("City")->GetComponentsInChildren<engine::BoxCollider>(true)) {
    if (c->isTrigger()) continue;
    const std::string& name = c->gameObject()->name;
    // Shifts the mask down by the layer number and keeps the lowest bit, which is 1 when the
    // camera collides with that layer.
    const bool camHits = (framing.CameraCollisionFilter >> c->gameObject()->layer()) & 1u;
    if (name == "Post" || name == "Trunk") {
      ++thin;
      EXPECT_FALSE(camHits) << name;
    } else if (name == "Building" || name == "Wall") {
      ++solid;
      EXPECT_TRUE(camHits) << name;
    }
  }
  // The sorting above goes by object name, so a rename would leave nothing to check. These
  // minimums make that fail instead of passing silently.
  EXPECT_GT(thin, 50u);
  EXPECT_GT(solid, 50u);

  // Against a real cast: a camera ray from a lamp post's side passes it.
  const CityLayout& l = Layout();
  const CitySolid* post = nullptr;
  for (const CitySolid& sd : l.solids)
    if (sd.kind == SolidKind::Post) post = &sd;
  ASSERT_NE(post, nullptr);
  // Starts 2 m to the side of the post at the height of its centre; the 2.5 m cast along +x goes
  // through the post and half a metre past it.
  const glm::vec3 from = post->box.center + glm::vec3(-2.0f, 0.0f, 0.0f);
  engine::RaycastHit hit;
  // The cast may hit something else and still pass; only a hit on a post fails. The collider is
  // read only after the cast reports a hit.
  EXPECT_FALSE(engine::Physics::SphereCast(from, framing.CameraRadius, {1, 0, 0}, hit, 2.5f, framing.CameraCollisionFilter,
                                           engine::QueryTriggerInteraction::Ignore) &&
               hit.collider && hit.collider->gameObject()->name == "Post");
  // A bullet's mask still finds it.
  ASSERT_TRUE(engine::Physics::SphereCast(from, 0.05f, {1, 0, 0}, hit, 2.5f, game::AnimatorStates::GetCrosshair(),
                                          engine::QueryTriggerInteraction::Ignore));
  // From the same start in the same direction, this mask does find the post, which shows that the
  // camera's cast was aimed at it.
  EXPECT_EQ(hit.collider->gameObject()->name, "Post");
}

TEST_F(CitySceneTest, TeleportTurnsTheCameraWithThePlayer) {
  game::GameFacade* f = game::GameFacade::Instance();
  ASSERT_NE(f, nullptr);
  // An earlier test may have taken the city's player away: bring one in at the start marker.
  game::PlayerInfo* player = f->MainPlayer ? f->MainPlayer.get() : content::CharacterContent::SpawnPlayer(E().scene());
  ASSERT_NE(player, nullptr);
  game::PlayerController* pc = player->PlayerC.get();
  ASSERT_NE(pc, nullptr);
  // The turn is checked on the player's virtual camera, so the test stops here if the controller
  // has none.
  ASSERT_TRUE(pc->VirtualCamera);
  for (float yaw : {90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    auto r = E().console().Execute("teleport -36 0.2 8 " + std::to_string(yaw));
    ASSERT_TRUE(r.ok) << r.output;
    const glm::vec3 look = pc->VirtualCamera->transform()->forward();
    const glm::vec3 faces = player->transform()->forward();
    // The look direction is flattened and normalised first, so the camera's pitch does not lower
    // the dot product. For unit vectors 0.999 allows about 2.6 degrees of difference in heading.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(look.x, 0.0f, look.z)), faces), 0.999f);
    // The heading in faces was taken before these frames, so a camera or player that drifts back
    // afterwards is caught. The looser 0.99 allows about 8 degrees.
    E().RunFrames(20);  // and both stay turned while the frames run
    const glm::vec3 after = pc->VirtualCamera->transform()->forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(after.x, 0.0f, after.z)), faces), 0.99f);
    EXPECT_GT(glm::dot(player->transform()->forward(), faces), 0.99f);
  }
}

// Two builds with one seed make one city; another seed another; the second build of a seed takes
// its navmesh from the cache under the data folder, also through an asynchronous load.
TEST(CitySceneBuilds, SeedDecidesTheCityAndTheNavmeshCacheServesTheSecondBuild) {
  ResetShared();
  const std::string dir = TempDir("cache");
  std::string hashA, hashB, hashOther;
  int polygons = 0;
  {
    // Each build lives in its own block, so its engine is destroyed before the shared state is
    // reset and the next build opens the same folder.
    auto e = LoadCity(7, dir);
    CityInfo* c = CityInfo::Find(e->scene());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->stats.navFromCache);
    polygons = c->navMesh->LastBake().polygons;
    // Guards the later comparison: two empty meshes would also have equal polygon counts.
    EXPECT_GT(polygons, 1000);
    hashA = e->DumpSections()["world"]["hash"];
  }
  ResetShared();
  {
    auto e = LoadCity(7, dir, /*async=*/true);
    CityInfo* c = CityInfo::Find(e->scene());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->stats.navFromCache);
    EXPECT_TRUE(c->navMesh->IsReady());
    // The cached mesh must be the one that was baked, so its polygon count has to survive the trip
    // through the folder.
    EXPECT_EQ(c->navMesh->LastBake().polygons, polygons);
    hashB = e->DumpSections()["world"]["hash"];
  }
  ResetShared();
  {
    // Uses the same folder on purpose: the entry stored for seed 7 must not be served to seed 8.
    auto e = LoadCity(8, dir);
    CityInfo* c = CityInfo::Find(e->scene());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->stats.navFromCache);  // another city, another bake
    hashOther = e->DumpSections()["world"]["hash"];
  }
  ResetShared();
  EXPECT_EQ(hashA, hashB);
  EXPECT_NE(hashA, hashOther);
  fs::remove_all(dir);
}

TEST(CitySceneBuilds, OutsideTheCityTheDumpIsNullAndLandmarksAreUnknown) {
  ResetShared();
  engine::Engine e;
  content::RegisterAll(e);
  ASSERT_TRUE(e.LoadScene("Empty"));
  EXPECT_TRUE(e.DumpSections()["world"].is_null());
  // The plaza is a landmark in the city, so the refusal has to come from the scene that is loaded
  // and not from a misspelt name.
  auto r = e.console().Execute("teleport plaza");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("outside the city"), std::string::npos) << r.output;
  ResetShared();
}
