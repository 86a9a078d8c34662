/*
 * Loads the city in stages and builds the scene from it. Prepare generates the layout and creates
 * an unfilled navmesh, BakeNavMesh fills that mesh as a separate job, and Build then makes the
 * objects: meshes, colliders, water, routes, markers, camera and interface. A Load carries results
 * and timings between the stages, and Build hands them on to a CityInfo component. Teleport and
 * DumpWorld, registered with the console and the dump, find the layout again through that
 * component, so they work on the scene currently loaded and not on the Load.
 */
#include "content/city/CityScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/city/CityInfo.h"
#include "content/city/CityMeshBuilder.h"
#include "content/city/CityNav.h"
#include "content/touch/TouchControls.h"
#include "content/ui/CityMapPicture.h"
#include "content/ui/HudLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/ai/AIData.h"
#include "game/core/AnimatorStates.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"

namespace content::city {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The game's layer numbers: trigger zones sit on 2, which no game query mask includes.
constexpr int kZoneLayer = 2;
constexpr int kWaterLayer = 4;
// Lamp posts and trunks: on the layer the follow camera's obstacle mask leaves out.
constexpr int kSeeThroughLayer = game::AnimatorStates::transparentFX;
constexpr float kEyeHeight = 1.7f;
// How high above the towers a teleport may go.
constexpr float kTeleportCeiling = 1000.0f;

const char* SolidName(SolidKind k) {
  switch (k) {
    case SolidKind::Ground:
      return "Ground";
    case SolidKind::Land:
      return "Land";
    case SolidKind::Platform:
      return "Sidewalk";
    case SolidKind::Deck:
      return "BridgeDeck";
    case SolidKind::Building:
      return "Building";
    case SolidKind::Roof:
      return "Roof";
    case SolidKind::Ramp:
      return "Ramp";
    case SolidKind::Wall:
      return "Wall";
    case SolidKind::Prop:
      return "Prop";
    case SolidKind::Trunk:
      return "Trunk";
    case SolidKind::Post:
      return "Post";
  }
  return "Solid";
}

// The position and rotation are world values and are set after parenting, so a marker under a
// moved parent still lands where the layout says.
engine::SceneObject* Marker(engine::Scene& s, const std::string& name, engine::SceneObject* parent, glm::vec3 pos,
                            const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  o->transform()->SetPositionAndRotation(pos, rot);
  return o;
}

// Makes the object a trigger on the zone layer that fills the box exactly: the collider takes full
// sizes, so the half sizes are doubled. Callers that give only a centre and half sizes get the
// box's default rotation, so their zones stay aligned with the world axes even below a turned
// giver.
void Zone(engine::SceneObject* o, const CityBox& box) {
  o->SetLayer(kZoneLayer);
  o->transform()->SetPositionAndRotation(box.center, box.rotation);
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->SetSize(2.0f * box.half);
  c->SetIsTrigger(true);
}

game::AIData* Route(engine::Scene& s, engine::SceneObject* parent, const CityRoute& r) {
  engine::SceneObject* o = s.CreateObject(r.name, parent);
  if (!r.points.empty()) o->transform()->SetPosition(r.points.front());
  auto* data = o->AddComponent<game::AIData>();
  data->points = r.points;
  return data;
}

// Rounds to centimetres for the dump: 1.2345 becomes 123.45, then 123, then 1.23. The work is done
// in double because a float rounded to 1.23 would show stray digits once widened for the JSON.
nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 100.0) / 100.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

nlohmann::json Pose(const CityPose& p) { return {{"position", Vec(p.position)}, {"yaw", p.yaw}, {"pitch", p.pitch}}; }

const char* RouteKindName(RouteKind k) {
  switch (k) {
    case RouteKind::Pedestrian:
      return "pedestrian";
    case RouteKind::Car:
      return "car";
    case RouteKind::PoliceSpawns:
      return "policeSpawns";
  }
  return "?";
}

// Accepts a string only when strtof consumes all of it, so "12x" and the empty string fail. The
// finite check turns down "nan", "inf" and values too large for a float, such as 1e50. out is
// written even on failure, so callers must not use it then.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

}  // namespace

// ---- loading ----

std::shared_ptr<CityScene::Load> CityScene::Prepare(uint32_t seed) {
  auto load = std::make_shared<Load>();
  auto t0 = Clock::now();
  load->layout = std::make_shared<const CityLayout>(CityLayout::Generate(seed));
  load->generateSeconds = SecondsSince(t0);
  load->navMesh = std::make_shared<engine::NavMesh>();
  return load;
}

// Fills the mesh made by Prepare, which must have run first. It needs just the Load and the two
// folder names, not the scene or the engine's configuration, so it can run as a scene job. A
// failed bake is logged and the load goes on with a mesh that may not be ready. The time measured
// includes collecting the geometry.
void CityScene::BakeNavMesh(Load& load, const std::string& dataDir, const std::string& contentDir) {
  auto t0 = Clock::now();
  engine::NavInputGeometry geometry = CityNav::Geometry(*load.layout);
  // The cache folder is made only when a bake made here is saved into it (a folder that cannot be
  // made is reported then): the shipped bake is read in place and leaves the data folder alone.
  const std::filesystem::path cache = CityNav::CacheFolder(dataDir);
  if (!load.navMesh->Bake(geometry, CityNav::Settings(), engine::NavBakeSources{CityNav::ShippedFile(contentDir), cache}))
    engine::Log::Error("city: the navmesh did not bake: " + load.navMesh->LastBake().error);
  load.navSeconds = SecondsSince(t0);
}

void CityScene::Register(engine::Engine& e) {
  // The load's state passes from the prepare step to the build through this cell.
  auto pending = std::make_shared<std::shared_ptr<Load>>();
  engine::Engine* engine = &e;
  engine::SceneDef def;
  def.prepare = [pending, engine]() {
    const std::string dataDir = engine->config().dataDir;
    const std::string contentDir = engine->config().contentDir;
    std::shared_ptr<Load> load = Prepare(engine->config().seed);
    *pending = load;
    // The job holds its own reference to the Load and copies of the folder names, so they stay
    // valid even if the cell is emptied or filled again meanwhile.
    return std::vector<engine::SceneJob>{
        {"navmesh", [load, dataDir, contentDir] { BakeNavMesh(*load, dataDir, contentDir); }}};
  };
  def.build = [pending, engine](engine::Scene& s) {
    std::shared_ptr<Load> load = *pending;
    // Emptying the cell makes each prepared Load serve one build and lets it go once this build is
    // done; CityInfo keeps the layout and navmesh alive.
    pending->reset();
    // A build with no prepare step before it does the same work here, in one go, before any object
    // is made.
    if (!load) {
      load = Prepare(engine->config().seed);
      BakeNavMesh(*load, engine->config().dataDir, engine->config().contentDir);
    }
    Build(s, *load);
  };
  e.RegisterScene(kName, def);
  e.RegisterDumpSection("world", [] { return DumpWorld(); });
  e.SetDumpSectionStatic("world");
  e.console().Register("teleport", "teleport <x y z [yaw [pitch]] | landmark>: moves the player (or the camera) there",
                       engine::Console::Args{1, 5},
                       [](const std::vector<std::string>& args) { return Teleport(args); });
}

// ---- building ----

void CityScene::Build(engine::Scene& s, const Load& load) {
  // The CityInfo is made first because its counters are filled along the way, and the facade near
  // the end because it is given the ground, respawn marker and canvas made earlier.
  const CityLayout& l = *load.layout;
  engine::SceneObject* city = s.CreateObject("City");
  auto* info = city->AddComponent<CityInfo>();
  info->layout = load.layout;
  info->navMesh = load.navMesh;
  info->stats.generateSeconds = load.generateSeconds;
  info->stats.navSeconds = load.navSeconds;
  info->stats.navFromCache = load.navMesh && load.navMesh->LastBake().fromCache;
  info->stats.navFromShipped = load.navMesh && load.navMesh->LastBake().fromShipped;
  // Path followers find the mesh through the navigation module.
  if (engine::Engine* e = engine::Engine::Current())
    if (auto* nav = e->GetModule<engine::NavModule>()) nav->SetMesh(load.navMesh);

  // Atmosphere: a warm afternoon sun, a pale sky and fog that swallows the far end of the city.
  if (auto* r = engine::RenderModule::Current()) {
    engine::RenderSettings& rs = r->settings;
    rs.fog = true;
    rs.fogColor = {0.80f, 0.84f, 0.88f};
    rs.fogStart = 0.35f;
    rs.skyColor = {0.40f, 0.60f, 0.86f};
    rs.ambientSkyColor = {0.60f, 0.66f, 0.76f};
    rs.ambientGroundColor = {0.42f, 0.38f, 0.33f};
    rs.ambientIntensity = 1.0f;
    rs.shadowDistance = 80.0f;
  }
  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50.0f, 65.0f, 0.0f});
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.2f;
  light->color = {1.0f, 0.95f, 0.85f};

  // Meshes.
  auto t0 = Clock::now();
  // The base colours are white because the merged meshes carry their own colours per vertex; a
  // tinted material would shift all the chunks that use it. The water differs by its alpha of
  // 0.78, which lets the riverbed show through.
  auto lit = engine::Material::Create(glm::vec4(1.0f), "city_lit");
  lit->smoothness = 0.12f;
  auto glow = engine::Material::Create(glm::vec4(1.0f), "city_glow");
  glow->unlit = true;
  auto water = engine::Material::Create(glm::vec4(1.0f, 1.0f, 1.0f, 0.78f), "city_water");
  water->transparent = true;
  water->smoothness = 0.85f;
  engine::SceneObject* meshes = s.CreateObject("Meshes", city);
  for (CityMeshBuilder::Chunk& c : CityMeshBuilder::Build(l)) {
    engine::SceneObject* o = s.CreateObject(c.name, meshes);
    const engine::MaterialPtr& m = c.look == CityMeshBuilder::Look::Glow    ? glow
                                   : c.look == CityMeshBuilder::Look::Water ? water
                                                                            : lit;
    auto* r = o->AddComponent<engine::MeshRenderer>(c.mesh, m);
    r->castShadows = c.look == CityMeshBuilder::Look::Lit;
    info->stats.triangles += c.mesh->triangleCount();
    ++info->stats.meshChunks;
  }
  info->stats.meshSeconds = SecondsSince(t0);

  // Colliders on the default layer, thin props on the see-through one; the ground slab is the root
  // object the facade measures.
  t0 = Clock::now();
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* colliders = s.CreateObject("Colliders", city);
  for (size_t i = 0; i < l.solids.size(); ++i) {
    const CitySolid& sd = l.solids[i];
    // Compared by index and not by kind, so at most one solid becomes the ground. With groundSolid
    // at -1 none matches, ground stays null and the map size given to the HUD is zero.
    bool isGround = static_cast<int>(i) == l.groundSolid;
    engine::SceneObject* o = isGround ? s.CreateObject("Ground") : s.CreateObject(SolidName(sd.kind), colliders);
    o->transform()->SetPositionAndRotation(sd.box.center, sd.box.rotation);
    if (CameraSeesThrough(sd.kind)) o->SetLayer(kSeeThroughLayer);
    o->AddComponent<engine::BoxCollider>()->SetSize(2.0f * sd.box.half);
    if (isGround) ground = o;
    ++info->stats.colliders;
  }
  for (size_t i = 0; i < l.water.size(); ++i) {
    engine::SceneObject* o = s.CreateObject("River", city);
    o->SetLayer(kWaterLayer);
    o->transform()->SetPositionAndRotation(l.water[i].box.center, l.water[i].box.rotation);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(2.0f * l.water[i].box.half);
    c->SetIsTrigger(true);
  }

  // Routes as waypoint assets.
  engine::SceneObject* routes = s.CreateObject("Routes", city);
  std::vector<game::AIData*> routeData;
  for (const CityRoute& r : l.routes) routeData.push_back(Route(s, routes, r));

  // Placement markers, where spawners, givers, pickups and the shop will stand, with their zones.
  engine::SceneObject* place = s.CreateObject("Placement", city);
  engine::SceneObject* peds = s.CreateObject("Pedestrians", place);
  for (const PedestrianSpawn& p : l.pedestrianSpawns) Marker(s, p.name, peds, p.position);
  engine::SceneObject* traffic = s.CreateObject("Traffic", place);
  for (const TrafficSpawn& t : l.trafficSpawns) Marker(s, t.name, traffic, t.pose.position, t.pose.Rotation());
  engine::SceneObject* parked = s.CreateObject("Parked", place);
  for (const ParkedCar& c : l.parkedCars) Marker(s, c.name, parked, c.pose.position, c.pose.Rotation());
  engine::SceneObject* police = s.CreateObject("Police", place);
  for (const PoliceSpawner& p : l.policeSpawners) Marker(s, p.name, police, p.position);
  engine::SceneObject* missions = s.CreateObject("Missions", place);
  for (const MissionGiver& g : l.missionGivers) {
    engine::SceneObject* giver = Marker(s, g.name, missions, g.pose.position, g.pose.Rotation());
    // The centre is raised by the half height so that the box stands on the giver's position: with
    // a half height of 2 at y = 0.15 it spans 0.15 to 4.15.
    Zone(s.CreateObject("Zone", giver), {g.pose.position + glm::vec3(0, g.zoneHalf.y, 0), g.zoneHalf});
    for (size_t i = 0; i < g.movePoints.size(); ++i)
      Zone(s.CreateObject("point_" + std::to_string(i), giver),
           {g.movePoints[i] + glm::vec3(0, 2, 0), {2.5f, 2, 2.5f}});
    // Larger than the 5 x 4 x 5 m zone of a move point: 10 x 5 x 10 m, as whole cars are brought
    // here.
    Zone(s.CreateObject("delivery", giver), {g.deliveryPoint + glm::vec3(0, 2.5f, 0), {5, 2.5f, 5}});
  }
  engine::SceneObject* pickups = s.CreateObject("Pickups", place);
  // Unlike the mission zones, these are centred on the position, so the 1.2 m cube reaches 0.6 m
  // below it as well.
  for (const PlacedPickup& p : l.pickups) Zone(s.CreateObject(p.name, pickups), {p.position, glm::vec3(0.6f)});
  engine::SceneObject* shop = s.CreateObject("Shop", place);
  Zone(s.CreateObject("ShopZone", shop), l.shop.zone);
  Marker(s, "FarCamera", shop, l.shop.farCamera.position, l.shop.farCamera.Rotation());
  Marker(s, "FarDisplay", shop, l.shop.farDisplay.position, l.shop.farDisplay.Rotation());
  Marker(s, "NearCamera", shop, l.shop.nearCamera.position, l.shop.nearCamera.Rotation());
  Marker(s, "NearDisplay", shop, l.shop.nearDisplay.position, l.shop.nearDisplay.Rotation());
  for (size_t i = 0; i < l.shop.farRack.size(); ++i)
    Marker(s, "FarItem_" + std::to_string(i), shop, l.shop.farRack[i].position, l.shop.farRack[i].Rotation());
  for (size_t i = 0; i < l.shop.nearRack.size(); ++i)
    Marker(s, "NearItem_" + std::to_string(i), shop, l.shop.nearRack[i].position, l.shop.nearRack[i].Rotation());

  engine::SceneObject* respawn = Marker(s, "ResetPos", nullptr, l.respawn.position, l.respawn.Rotation());
  Marker(s, "PlayerStart", nullptr, l.playerStart.position, l.playerStart.Rotation());

  // The scene's main camera, placed behind the player's start looking up the plaza; the follow rig
  // carries it once the player arrives.
  engine::SceneObject* camObj = s.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  // The eye is 2.7 m above the start and 7 m behind it along -z, and the look target lies 40 m
  // ahead along +z. These offsets are fixed in world axes, so the view is from behind the player
  // only while playerStart faces +z (yaw 0).
  glm::vec3 eye = l.playerStart.position + glm::vec3(0.0f, kEyeHeight + 1.0f, -7.0f);
  camObj->transform()->SetPosition(eye);
  camObj->transform()->LookAt(l.playerStart.position + glm::vec3(0.0f, 4.0f, 40.0f));
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 60.0f;
  cam->farClipPlane = 700.0f;

  // The UI fills the canvas; the facade comes last so the ground's collider is live when it
  // measures the map.
  engine::SceneObject* canvas = s.CreateObject("Canvas");
  auto* facade = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
  facade->ground = ground;
  facade->ResetPos = respawn;
  facade->canvas = canvas;
  TouchControls::Build(canvas, facade);  // the joysticks
  // The touch-look hint: while the facade's label holds a text, a finger dragged on open screen
  // turns the camera. Shown only in touch play.
  engine::UiPlacement hintAt;
  // Anchor and pivot share the lower right corner, so the offset keeps the box 40 units in from
  // the right edge and 30 up from the bottom at any canvas size.
  hintAt.anchor = glm::vec2(1.0f, 0.0f);
  hintAt.pivot = glm::vec2(1.0f, 0.0f);
  hintAt.position = glm::vec2(-40.0f, 30.0f);
  hintAt.size = glm::vec2(520.0f, 60.0f);
  engine::Text* hint = engine::UiFactory::CreateText(canvas, "touchText", hintAt, "滑动屏幕右侧转动视角", 34.0f);
  hint->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.55f);
  hint->alignment = engine::TextAnchor::LowerRight;
  hint->gameObject()->SetActive(engine::Input::touchMode());
  facade->touchText = hint->gameObject();
  // The HUD and the action buttons; the minimap spans the ground slab.
  const glm::vec3 groundSize = ground ? ground->GetComponent<engine::BoxCollider>()->size() : glm::vec3(0.0f);
  engine::UiModule* ui = engine::UiModule::Current();
  HudLayout::Build(canvas, facade, {groundSize.x, groundSize.z}, ui ? CityMapPicture::Make(*ui, l) : nullptr);
  // The bridge to the phone's host, for a run that starts here; a bridge from the start-up scene
  // is kept and this one removes itself. Without a host every request gets its fallback answer.
  s.CreateObject("SDKManager")->AddComponent<game::SDKManager>();
  // t0 was restarted after the meshes, so this covers colliders, markers, camera and interface but
  // not the time in meshSeconds.
  info->stats.objectSeconds = SecondsSince(t0);
}

// ---- console and dump ----

engine::Console::Result CityScene::Teleport(const std::vector<std::string>& args) {
  // Works out a target first, from a landmark or from checked numbers, and moves something only
  // after all the arguments have passed, so a refused command leaves the scene as it was. The
  // player is moved if there is one, otherwise the main camera.
  const char* usage = "usage: teleport <x y z [yaw [pitch]] | landmark>";
  engine::Engine* e = engine::Engine::Current();
  if (!e || args.empty()) return {false, usage};
  // May be null outside the city: then no landmark can be found, while coordinates still work,
  // without the bounds check.
  CityInfo* city = CityInfo::Find(e->scene());
  glm::vec3 target{0.0f};
  std::string what;
  float yaw = 0.0f, pitch = 0.0f;
  bool turn = false;
  if (args.size() == 1) {
    const Landmark* lm = city ? city->layout->FindLandmark(args[0]) : nullptr;
    if (!lm) {
      std::string names;
      if (city)
        for (const Landmark& m : city->layout->landmarks) names += " " + m.name;
      return {false,
              "teleport: no landmark '" + args[0] + "'" + (city ? " (landmarks:" + names + ")" : " outside the city")};
    }
    target = lm->position;
    what = lm->name;
  } else if (args.size() >= 3 && args.size() <= 5) {
    for (int i = 0; i < 3; ++i)
      if (!ParseFloat(args[static_cast<size_t>(i)], target[i]))
        return {false, "teleport: '" + args[static_cast<size_t>(i)] + "' is not a number; " + usage};
    if (args.size() >= 4 && !ParseFloat(args[3], yaw))
      return {false, "teleport: yaw '" + args[3] + "' is not a number"};
    if (args.size() == 5 && !ParseFloat(args[4], pitch))
      return {false, "teleport: pitch '" + args[4] + "' is not a number"};
    // Tells a yaw of 0 from no yaw at all: "0 5 0" keeps the current heading, while "0 5 0 0"
    // turns to face +z.
    turn = args.size() >= 4;
    if (city) {
      // Inside the map's walls, from the riverbed up to well above the towers.
      const glm::vec3 mn = city->layout->ExtentMin(), mx = city->layout->ExtentMax();
      // Both ends of each range are allowed. The heights run from the bottom of the ground slab to
      // 1000 m above its top, whatever stands at the point itself.
      const bool inside = target.x >= mn.x && target.x <= mx.x && target.z >= mn.z && target.z <= mx.z &&
                          target.y >= mn.y && target.y <= mx.y + kTeleportCeiling;
      if (!inside) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "teleport: (%g, %g, %g) is outside the city (x %.0f to %.0f, z %.0f to %.0f, y %.0f to %.0f)",
                      target.x, target.y, target.z, mn.x, mx.x, mn.z, mx.z, mn.y, mx.y + kTeleportCeiling);
        return {false, buf};
      }
    }
  } else {
    return {false, usage};
  }
  if (what.empty()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", target.x, target.y, target.z);
    what = buf;
  }
  // Used for the camera alone; the player takes the yaw but not the pitch, so the figure stays
  // upright.
  const glm::quat facing = engine::Mathf::Euler(pitch, yaw, 0.0f);

  game::GameFacade* facade = game::GameFacade::Instance();
  if (game::PlayerInfo* player = facade ? facade->MainPlayer.get() : nullptr) {
    // A player may hang below a separate root object, and then the root is what has to move;
    // otherwise the player's own object is moved.
    engine::SceneObject* root = player->rootTransform ? player->rootTransform.get() : player->gameObject();
    const glm::quat heading = engine::Mathf::Euler(0.0f, yaw, 0.0f);
    // The root must move first, because the physics body below is given the world position that
    // the player gets from it.
    root->transform()->SetPosition(target);
    if (turn) root->transform()->SetRotation(heading);
    // The role walks about below its root: it arrives with the root.
    if (root != player->gameObject())
      player->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
    // Through the body too: that also drops the turn the locomotion queued for the next step,
    // which would otherwise put the old heading back.
    if (auto* body = player->Rgbody.get()) {
      body->SetPosition(player->transform()->position());
      if (turn) body->SetRotation(player->transform()->rotation());
      // Cleared so that a fall or run from the old place does not carry on at the new one.
      body->SetVelocity(glm::vec3(0.0f));
    }
    // The camera turns with the player, so the next step forward goes where the player faces.
    if (game::PlayerController* pc = player->PlayerC.get(); pc && turn) pc->FaceCamera(yaw);
    return {true, "teleported the player to " + what};
  }
  // The target is taken as a point on the ground, so the camera goes 1.7 m above it: y = 0.15 puts
  // it at 1.85. The bounds check was made on the target, not on this raised point.
  if (engine::Camera* cam = engine::Camera::main()) {
    cam->transform()->SetPosition(target + glm::vec3(0.0f, kEyeHeight, 0.0f));
    if (turn) cam->transform()->SetRotation(facing);
    return {true, "teleported the camera to " + what};
  }
  return {false, "teleport: there is neither a player nor a camera to move"};
}

// Describes the city of the current scene as JSON, from the layout, the navmesh and the build
// figures kept by CityInfo. It returns null when there is no engine, city or layout. Positions are
// rounded to centimetres while the hash is taken from the layout itself, so two dumps with equal
// positions can still differ in hash.
nlohmann::json CityScene::DumpWorld() {
  engine::Engine* e = engine::Engine::Current();
  CityInfo* city = e ? CityInfo::Find(e->scene()) : nullptr;
  if (!city || !city->layout) return nullptr;
  const CityLayout& l = *city->layout;
  nlohmann::json j;
  j["seed"] = l.seed;
  char hash[24];
  // Sixteen hex digits and the closing zero need 17 of the 24 bytes. The hash goes out as text
  // because many JSON readers hold numbers as doubles, which are exact for integers only up to
  // 2^53.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(l.Hash()));
  j["hash"] = hash;
  glm::vec3 mn = l.ExtentMin(), mx = l.ExtentMax();
  // In this JSON library a braced list whose entries are all pairs starting with a string becomes
  // an object, not an array; the nested braces in this method rely on it.
  j["extent"] = {{"min", Vec(mn)}, {"max", Vec(mx)}, {"size", Vec(mx - mn)}};
  nlohmann::json lm = nlohmann::json::object();
  for (const Landmark& m : l.landmarks) lm[m.name] = Vec(m.position);
  j["landmarks"] = lm;

  nlohmann::json nav = {{"ready", false}};
  if (city->navMesh) {
    const engine::NavBakeInfo& b = city->navMesh->LastBake();
    nav = {{"ready", city->navMesh->IsReady()},
           {"fromShipped", b.fromShipped},
           {"shippedStale", b.shippedStale},
           {"fromCache", b.fromCache},
           {"cacheDamaged", b.cacheDamaged},
           {"threads", b.threads},
           {"tiles", b.tiles},
           {"polygons", b.polygons},
           {"seconds", b.seconds}};
    if (!b.error.empty()) nav["error"] = b.error;
  }
  j["navmesh"] = nav;
  const CityInfo::BuildStats& st = city->stats;
  j["build"] = {{"generateSeconds", st.generateSeconds},
                {"navSeconds", st.navSeconds},
                {"meshSeconds", st.meshSeconds},
                {"objectSeconds", st.objectSeconds},
                {"colliders", st.colliders},
                {"meshChunks", st.meshChunks},
                {"triangles", st.triangles}};

  nlohmann::json routes = nlohmann::json::array();
  for (const CityRoute& r : l.routes)
    routes.push_back({{"name", r.name},
                      {"kind", RouteKindName(r.kind)},
                      {"district", DistrictName(r.district)},
                      {"points", r.points.size()}});
  j["routes"] = routes;

  // Turns a route index into its name. An index of -1, the default for a spawn without a route, or
  // one past the end gives an empty string instead of reading outside the vector.
  auto routeName = [&](int i) {
    return i >= 0 && i < static_cast<int>(l.routes.size()) ? l.routes[static_cast<size_t>(i)].name : std::string();
  };
  // Starts as null and becomes an object at the first key; each list below likewise becomes an
  // array at its first push_back. A layout without parked cars therefore has no parkedCars key at
  // all, and not an empty list.
  nlohmann::json p;
  for (const PedestrianSpawn& s : l.pedestrianSpawns)
    p["pedestrianSpawns"].push_back({{"name", s.name},
                                     {"group", DistrictName(s.group)},
                                     {"roleType", static_cast<int>(s.group)},
                                     {"position", Vec(s.position)},
                                     {"route", routeName(s.route)},
                                     {"createNum", s.createNum}});
  for (const TrafficSpawn& t : l.trafficSpawns)
    p["trafficSpawns"].push_back({{"name", t.name},
                                  {"car", CarModelName(t.car)},
                                  {"carIndex", static_cast<int>(t.car)},
                                  {"pose", Pose(t.pose)},
                                  {"route", routeName(t.route)}});
  for (const ParkedCar& c : l.parkedCars)
    p["parkedCars"].push_back({{"name", c.name},
                               {"car", CarModelName(c.car)},
                               {"carIndex", static_cast<int>(c.car)},
                               {"pose", Pose(c.pose)}});
  for (const PoliceSpawner& s : l.policeSpawners)
    p["policeSpawners"].push_back(
        {{"name", s.name}, {"position", Vec(s.position)}, {"spawnPoints", routeName(s.spawnPoints)}});
  for (const MissionGiver& g : l.missionGivers) {
    nlohmann::json pts = nlohmann::json::array();
    for (const glm::vec3& v : g.movePoints) pts.push_back(Vec(v));
    p["missionGivers"].push_back(
        {{"name", g.name}, {"pose", Pose(g.pose)}, {"movePoints", pts}, {"deliveryPoint", Vec(g.deliveryPoint)}});
  }
  for (const PlacedPickup& k : l.pickups)
    p["pickups"].push_back({{"name", k.name}, {"kind", PickupKindName(k.kind)}, {"position", Vec(k.position)}});
  // Declared as arrays from the start, so an empty rack is written as [] and its key is still
  // there, unlike the lists above.
  nlohmann::json far = nlohmann::json::array(), near = nlohmann::json::array();
  for (const CityPose& r : l.shop.farRack) far.push_back(Pose(r));
  for (const CityPose& r : l.shop.nearRack) near.push_back(Pose(r));
  p["shop"] = {{"zone", {{"center", Vec(l.shop.zone.center)}, {"half", Vec(l.shop.zone.half)}}},
               {"farCamera", Pose(l.shop.farCamera)},
               {"farDisplay", Pose(l.shop.farDisplay)},
               {"nearCamera", Pose(l.shop.nearCamera)},
               {"nearDisplay", Pose(l.shop.nearDisplay)},
               {"farRack", far},
               {"nearRack", near}};
  p["respawn"] = Pose(l.respawn);
  p["playerStart"] = Pose(l.playerStart);
  j["placement"] = p;
  return j;
}

}  // namespace content::city
