/*
 * Populates a city scene with spawners for pedestrians, traffic, parked cars and police, then lets
 * a developer steer and inspect them. Register installs a module that calls Place whenever the
 * scene changes, and Place turns the city layout into spawner components under one root object.
 * RouteData looks routes up by name under the scene's "Routes" object, so that object must exist
 * before Place runs if the spawners are to get their routes. The console commands and the two
 * dumps keep no list of spawners: they look up the engine, the facade and the player on each call
 * and find components by type. When something they need is absent, commands return a failed result
 * with a message and dumps return null.
 */
#include "content/ai/CityPopulation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "content/character/CharacterTemplate.h"
#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIData.h"
#include "game/ai/CreateCar.h"
#include "game/ai/CreateCarNormal.h"
#include "game/ai/CreatePlice.h"
#include "game/ai/CreateRole.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/FacadeServices.h"
#include "game/core/ResoucePool.h"
#include "game/vehicles/CarController.h"

namespace content {

namespace {

using Result = engine::Console::Result;
using game::AnimatorStates;
using RT = AnimatorStates::RoleType;

// The root object's name doubles as the mark that a scene has been populated: Place gives up when
// it finds an object called this.
constexpr const char* kPopulationName = "Population";
// What "near the player" means in the dump.
constexpr float kNear = 60.0f;
// A role farther than this from the navigation mesh (horizontally or vertically) stands where
// nobody should: inside a building or under the ground.
constexpr float kOffMesh = 1.5f;

// After a city scene is built: its population arrives.
class PopulationArrival : public engine::EngineModule {
 public:
  // Only a reference is stored, so the engine must outlive this module.
  explicit PopulationArrival(engine::Engine& e) : engine_(e) {}
  // Runs for any scene, not just a city; Place itself returns 0 for a scene without a city layout
  // or one already populated.
  void SceneChanged() override { CityPopulation::Place(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

// Rounds each coordinate to two decimals for the dump, working in double so the printed digits
// stay short: 123.456 becomes 123.46.
nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 100.0) / 100.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

// These words are both the dump's group keys and the arguments Shoot accepts, so changing one
// changes both. A value without a case of its own reads as "player".
const char* GroupName(RT t) {
  switch (t) {
    case RT::红色_乡下人: return "red";
    case RT::蓝色_警察: return "blue";
    case RT::黄色_歹徒: return "yellow";
    case RT::绿色_军人: return "green";
    case RT::灰色_平民: return "grey";
    case RT::紫色_匪徒: return "purple";
    case RT::黑色_黑手党: return "black";
    default: return "player";
  }
}

// Finds the table row for a group number. An unknown group gets the first row, so the returned
// reference is valid as long as the table has at least one row.
const CityPopulation::GroupCount& CountOf(int group) {
  for (const CityPopulation::GroupCount& c : CityPopulation::Counts())
    if (c.group == group) return c;
  return CityPopulation::Counts().front();
}

// Looks through the direct children of "Routes" only. The result is null when there is no such
// object, no child of that name, or the child has no AIData, so callers must accept a null route.
game::AIData* RouteData(engine::Scene& s, const std::string& name) {
  engine::SceneObject* routes = s.Find("Routes");
  if (!routes) return nullptr;
  for (engine::Transform* t : routes->transform()->children())
    if (t->gameObject()->name == name) return t->gameObject()->GetComponent<game::AIData>();
  return nullptr;
}

// Creates one spawner object and takes its weapons from the character template of the role type,
// so a spawner's people are armed according to their kind. The route may be null and is stored as
// it is.
game::CreateRole* AddPedestrians(engine::Scene& s, engine::SceneObject* parent, const std::string& name, RT type,
                                 glm::vec3 at, game::AIData* route, int count, float createTime) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  o->transform()->SetPosition(at);
  auto* c = o->AddComponent<game::CreateRole>();
  c->roleType = type;
  const CharacterTemplate::RoleKind& kind = CharacterTemplate::Kind(type);
  c->farweaponType = kind.farweaponType;
  c->nearWeaponType = kind.nearWeaponType;
  c->createNum = count;
  c->createTime = createTime;
  c->aIData = route;
  return c;
}

// Accepts a number only when the whole string is used up, so "3m" fails although it starts with 3.
// Values too large for a float fail through the error code, and "inf" and "nan", which from_chars
// can read, fail the finite test. Callers must ignore the output on failure, since it may already
// have been written.
bool ParseNumber(const std::string& s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Null when there is no facade or when the facade has no main player yet; callers test for it
// before use.
game::PlayerInfo* Player() {
  game::FacadeServices* f = game::FacadeServices::Instance();
  return f ? f->MainPlayer.get() : nullptr;
}

// km/h from the body itself: a car nobody drives keeps no speed of its own up to date.
float SpeedOf(const game::CarControllerBase* c) {
  // The velocity is in metres per second, so 10 m/s gives 36. A controller of another type, or one
  // without a body, falls back to its own stored speed.
  auto* cc = dynamic_cast<const game::CarController*>(c);
  const engine::Rigidbody* b = cc ? cc->rig.get() : nullptr;
  return b ? glm::length(b->velocity()) * 3.6f : c->carNowSpeed;
}

// Prefers the camera root over the controller's object as the car's position, and uses the object
// itself only when no camera root is set.
glm::vec3 BodyOf(const game::CarControllerBase* c) {
  const engine::SceneObject* r = c->PlayerCameraRoot ? c->PlayerCameraRoot.get() : c->gameObject();
  return r->transform()->position();
}

// Angle about the vertical axis in degrees, measured from +z towards +x, hence x as the first
// argument: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

// Heading of the route at point i: from it to the next.
glm::vec3 Heading(const std::vector<glm::vec3>& pts, size_t i) {
  // The modulo closes the loop: the last point heads back to the first. The list must not be
  // empty, or the modulo divides by zero.
  glm::vec3 d = pts[(i + 1) % pts.size()] - pts[i];
  d.y = 0.0f;
  // Two points on the same spot have no direction, and normalizing a zero vector would give NaN,
  // so +z stands in.
  return glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec3(0.0f, 0.0f, 1.0f);
}

// Parked-car spawners along one traffic route: half on the kerb to the right of its lane (the
// side the route keeps its area on), mid-way between two points that are not corners, so never
// in a crossing and never in the way of the cars passing in the lane.
void ParkAlong(engine::Scene& s, engine::SceneObject* parent, const city::CityLayout& l, const city::CityRoute& route,
               game::AnimatorStates::CarIndex model, std::vector<glm::vec3>& taken) {
  const CityPopulation::CarCount& count = CityPopulation::Cars();
  const std::vector<glm::vec3>& pts = route.points;
  // The straightness test below compares three consecutive headings, which span four points, so a
  // shorter route cannot be judged.
  if (pts.size() < 4 || count.parkedPerRoute <= 0) return;
  std::vector<size_t> straight;
  for (size_t i = 0; i < pts.size(); ++i) {
    const size_t prev = (i + pts.size() - 1) % pts.size(), next = (i + 1) % pts.size();
    const glm::vec3 d = Heading(pts, i);
    // A dot product above 0.99 means the headings differ by less than about 8 degrees. The segment
    // must line up with both the one before and the one after it, which keeps its middle away from
    // bends at either end.
    if (glm::dot(Heading(pts, prev), d) > 0.99f && glm::dot(Heading(pts, next), d) > 0.99f) straight.push_back(i);
  }
  // The lane centre to the car's centre: the lane's half, the kerb, and a little more than half
  // a car's width over it.
  constexpr float kOut = 3.1f;
  int placed = 0;
  for (size_t k = 0; k < straight.size() && placed < count.parkedPerRoute; ++k) {
    // Steps through the candidates seven at a time from the fourth one, instead of taking
    // neighbours. With ten candidates the visiting order starts 3, 0, 7, 4, 1.
    const size_t i = straight[(k * 7 + 3) % straight.size()];
    const glm::vec3 d = Heading(pts, i);
    // The heading turned a quarter to the right on the ground plane: driving along +z gives +x.
    const glm::vec3 right(d.z, 0.0f, -d.x);
    const glm::vec3 mid = 0.5f * (pts[i] + pts[(i + 1) % pts.size()]);
    const glm::vec3 at = mid + right * kOut;
    const glm::vec2 xz(at.x, at.z), lane(mid.x + right.x, mid.z + right.z);
    // Two probes bracket the kerb: the car's centre, 3.1 m out, must be off the carriageway, while
    // a point 1 m out must still be on it. Places where the street is wider, or where the route
    // does not run on a carriageway, are skipped.
    if (l.OnCarriageway(xz) || !l.OnCarriageway(lane)) continue;
    float y = 0.0f;
    // Fills in the ground height used for the car's position below; a place without walkable
    // ground is skipped.
    if (!l.WalkableHeightAt(xz, 1.0f, 2.0f, y)) continue;
    bool clear = true;
    // Keeps 12 m to every taken spot, measured on the ground plane so that height differences do
    // not count.
    for (const glm::vec3& t : taken) clear = clear && glm::distance(glm::vec2(t.x, t.z), xz) > 12.0f;
    if (!clear) continue;
    engine::SceneObject* o = s.CreateObject(route.name + "_parked_" + std::to_string(placed), parent);
    // The car is raised by the layout's lift above the ground it was measured on and turned to
    // face along the route, like the traffic beside it.
    o->transform()->SetPositionAndRotation({at.x, y + city::CityLayout::kCarLift, at.z},
                                           engine::Mathf::Euler(0.0f, YawOf(d), 0.0f));
    auto* c = o->AddComponent<game::CreateCarNormal>();
    c->carIndex = model;
    c->createNum = count.parkedPerSpawner;
    c->createTime = count.parkedCheck;
    // The list is shared by all routes, so later spots on this route and on the following ones
    // also keep their distance from this car.
    taken.push_back(at);
    ++placed;
  }
}

}  // namespace

// How many people each group's spawners keep and how often they check. The group numbers are
// matched against both the layout's group and RoleType cast to int, so the three must stay in
// step. A red spawn, for example, yields a spawner keeping 2 of its own and a second one keeping 2
// civilians. The first row also serves as CountOf's fallback.
const std::vector<CityPopulation::GroupCount>& CityPopulation::Counts() {
  static const std::vector<GroupCount> table = {
      // group          kept  check  civilians beside
      {1 /* red */, 2, 3.0f, 2},    {2 /* blue */, 2, 3.0f, 2},  {3 /* yellow */, 2, 3.0f, 2},
      {4 /* green */, 3, 3.0f, 0},  {5 /* grey */, 3, 3.0f, 0},  {6 /* purple */, 2, 3.0f, 2},
      {7 /* black */, 2, 3.0f, 2},
  };
  return table;
}

// Parked cars along a route come to at most parkedPerRoute spawners times parkedPerSpawner cars
// each; ParkAlong sets up fewer when it finds too few suitable spots.
const CityPopulation::CarCount& CityPopulation::Cars() {
  // One car per traffic spawner (about two dozen loops' worth in the city, only those within
  // 200 m of the player are out), two parked cars along each route.
  static const CarCount counts = {1, 10.0f, 2, 1, 10.0f};
  return counts;
}

void CityPopulation::Register(engine::Engine& e) {
  // The check keeps a second call from adding another module, which would make Place run twice for
  // each scene change.
  if (!e.GetModule<PopulationArrival>()) e.AddModule<PopulationArrival>(e);
  e.RegisterDumpSection("population", [] { return Dump(); });
  e.ExtendDumpSection("roles", "brains", [] { return DumpBrains(); });
  engine::Console& c = e.console();
  c.Register("population", "population <on|off>: the city's spawners add and remove people, or stand still",
             engine::Console::Args{1, 1}, Population);
  // The wanted level has no upper bound: a player can rack up any number of stars.
  c.Register("star", "star X: sets the wanted level to X, 0 or more (0.2 per star; no upper bound)",
             engine::Console::Args{1, 1}, Star);
  c.Register("spawnai", "spawnai <redRole|...|blackRole> <metres ahead> [metres right]: a computer role from the pool "
             "with its brain started, standing there",
             engine::Console::Args{2, 3}, SpawnAi);
  c.Register("shoot", "shoot <red|...|black> N: the player hurts the nearest computer role of that group by N",
             engine::Console::Args{2, 2}, Shoot);
  c.Register("traffic", "traffic N: every traffic spawner keeps N cars (0 to 10)", engine::Console::Args{1, 1},
             Traffic);
  c.Register("spawntraffic", "spawntraffic <Taxi|Ferrari|...|Limusine> [metres ahead]: a car with a computer driver "
             "on the car route nearest that point, driving it",
             engine::Console::Args{1, 2}, SpawnTraffic);
}

// Builds all spawners from the layout and returns how many it made. It returns 0 and changes
// nothing when the scene has no city layout or already holds the population root, which makes
// repeated calls harmless.
int CityPopulation::Place(engine::Scene& s) {
  city::CityInfo* info = city::CityInfo::Find(s);
  if (!info || !info->layout || s.Find(kPopulationName)) return 0;
  const city::CityLayout& l = *info->layout;
  engine::Scene::BuildScope scope(s);
  engine::SceneObject* root = s.CreateObject(kPopulationName);
  int placed = 0;
  for (const city::PedestrianSpawn& p : l.pedestrianSpawns) {
    const int group = static_cast<int>(p.group);
    const GroupCount& count = CountOf(group);
    // An index outside the route list, such as -1, yields no route name instead of reading past
    // the list.
    const std::string routeName =
        p.route >= 0 && p.route < static_cast<int>(l.routes.size()) ? l.routes[static_cast<size_t>(p.route)].name : "";
    game::AIData* route = RouteData(s, routeName);
    AddPedestrians(s, root, p.name, static_cast<RT>(group), p.position, route, count.perSpawner, count.createTime);
    ++placed;
    // Groups with civilians beside them get a second spawner on the same route. Green and grey
    // have 0 in the table and get none.
    if (count.civiliansBeside > 0) {
      // Half way round the same walk, so the two spawners never set people down in one place.
      glm::vec3 at = p.position + glm::vec3(3.0f, 0.0f, 0.0f);
      if (route && !route->points.empty()) {
        // Finds the route point nearest the spawn and goes half the list further, wrapping round:
        // on a route of 12 points with the nearest at index 9, the civilians start at (9 + 6) % 12
        // = 3.
        size_t here = 0;
        for (size_t i = 0; i < route->points.size(); ++i)
          if (glm::distance(route->points[i], p.position) < glm::distance(route->points[here], p.position)) here = i;
        at = route->points[(here + route->points.size() / 2) % route->points.size()];
        // On a one-point or very short route the opposite point can lie almost on the spawn
        // itself, so the fixed 3 m offset is used again.
        if (glm::distance(at, p.position) < 2.0f) at = p.position + glm::vec3(3.0f, 0.0f, 0.0f);
      }
      // The number of civilians comes from the row of the group they accompany, but their check
      // interval comes from the grey row, because grey people are what this spawner makes.
      AddPedestrians(s, root, p.name + "_civilians", RT::灰色_平民, at, route, count.civiliansBeside,
                     CountOf(static_cast<int>(RT::灰色_平民)).createTime);
      ++placed;
    }
  }
  // Traffic starts and the layout's own parked cars are entered before any parked spawner is
  // placed, so ParkAlong keeps clear of them too.
  std::vector<glm::vec3> taken;
  for (const city::TrafficSpawn& t : l.trafficSpawns) taken.push_back(t.pose.position);
  for (const city::ParkedCar& p : l.parkedCars) taken.push_back(p.pose.position);
  const CarCount& cars = Cars();
  for (const city::TrafficSpawn& t : l.trafficSpawns) {
    engine::SceneObject* o = s.CreateObject(t.name, root);
    o->transform()->SetPositionAndRotation(t.pose.position, t.pose.Rotation());
    auto* c = o->AddComponent<game::CreateCar>();
    c->carIndex = static_cast<AnimatorStates::CarIndex>(static_cast<int>(t.car));
    c->createNum = cars.trafficPerSpawner;
    c->createTime = cars.trafficCheck;
    // A traffic spawn without a valid route index is still created; its route is simply left
    // unset.
    if (t.route >= 0 && t.route < static_cast<int>(l.routes.size()))
      c->aIData = RouteData(s, l.routes[static_cast<size_t>(t.route)].name);
    ++placed;
  }
  {
    // ParkAlong returns no count, so its spawners are counted by the difference between the number
    // in the scene before and after.
    const int before = static_cast<int>(s.FindObjectsOfType<game::CreateCarNormal>(true).size());
    for (size_t r = 0; r < l.routes.size(); ++r) {
      if (l.routes[r].kind != city::RouteKind::Car) continue;
      // The model of the route's own traffic, so each district parks its own cars.
      AnimatorStates::CarIndex model = AnimatorStates::CarIndex::Taxi;
      // Without a break, the last traffic spawn on the route decides the model, and a route
      // without traffic keeps Taxi.
      for (const city::TrafficSpawn& t : l.trafficSpawns)
        if (t.route == static_cast<int>(r)) model = static_cast<AnimatorStates::CarIndex>(static_cast<int>(t.car));
      // Police cars are not parked as ordinary cars; a route driven by them gets Jeeps at the
      // kerb.
      if (model == AnimatorStates::CarIndex::PoliceCar) model = AnimatorStates::CarIndex::Jeep;
      ParkAlong(s, root, l, l.routes[r], model, taken);
    }
    placed += static_cast<int>(s.FindObjectsOfType<game::CreateCarNormal>(true).size()) - before;
  }
  for (const city::PoliceSpawner& p : l.policeSpawners) {
    engine::SceneObject* o = s.CreateObject(p.name, root);
    o->transform()->SetPosition(p.position);
    auto* police = o->AddComponent<game::CreatePlice>();
    police->carIndex = AnimatorStates::CarIndex::PoliceCar;
    // Despite its name, spawnPoints is an index into the layout's routes, checked against the list
    // like the others.
    if (p.spawnPoints >= 0 && p.spawnPoints < static_cast<int>(l.routes.size()))
      police->aIData = RouteData(s, l.routes[static_cast<size_t>(p.spawnPoints)].name);
    ++placed;
  }
  return placed;
}

// ---- console ----

Result CityPopulation::Population(const std::vector<std::string>& args) {
  // Only the exact words "on" and "off" pass. The command then writes the spawnOn flag on all four
  // spawner types and touches nothing else, so it neither removes nor creates anyone itself.
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return {false, "usage: population <on|off>"};
  engine::Engine* e = engine::Engine::Current();
  if (!e) return {false, "population: no scene"};
  const bool on = args[0] == "on";
  int n = 0;
  for (game::CreateRole* c : e->scene().FindObjectsOfType<game::CreateRole>(true)) {
    c->spawnOn = on;
    ++n;
  }
  for (game::CreatePlice* c : e->scene().FindObjectsOfType<game::CreatePlice>(true)) {
    c->spawnOn = on;
    ++n;
  }
  for (game::CreateCar* c : e->scene().FindObjectsOfType<game::CreateCar>(true)) {
    c->spawnOn = on;
    ++n;
  }
  for (game::CreateCarNormal* c : e->scene().FindObjectsOfType<game::CreateCarNormal>(true)) {
    c->spawnOn = on;
    ++n;
  }
  // Finding no spawner is reported as a failure, so a command typed outside a populated scene does
  // not look as if it had worked.
  if (n == 0) return {false, "population: this scene has no spawners"};
  return {true, std::string("population ") + (on ? "on" : "off") + " (" + std::to_string(n) + " spawners)"};
}

Result CityPopulation::Star(const std::vector<std::string>& args) {
  float x = 0.0f;
  // The argument count is tested first, so the parse never reads a missing argument, and the
  // message guards against an empty list in the same way.
  if (args.size() != 1 || !ParseNumber(args[0], x) || x < 0.0f)
    return {false, "star: '" + (args.empty() ? std::string() : args[0]) +
                       "' is not a wanted level (a number, 0 or more; 0.2 per star)"};
  game::FacadeServices* f = game::FacadeServices::Instance();
  if (!f) return {false, "star: there is no game facade in this scene"};
  f->userData.star = x;
  // Saved straight after the change, so the new level goes into the stored user data and not just
  // into memory. At 0.2 per star, "star 0.6" stores three stars.
  f->userData.SaveUserData();
  return {true, "star " + game::UserData::FormatNumber(x)};
}

// Takes a character from the pool, puts it on the ground relative to the player and starts it with
// fresh weapons and a fresh brain. Arguments and the player are checked before the pool is
// touched.
Result CityPopulation::SpawnAi(const std::vector<std::string>& args) {
  const std::string usage = "usage: spawnai <redRole|blueRole|yellowRole|greenRole|grayRole|purpleRole|blackRole> "
                            "<metres ahead> [metres right]";
  // These are the pool's names, separate from the group words used by Shoot: grey is "grayRole"
  // here and "grey" there.
  static const std::map<std::string, RT> keys = {
      {"redRole", RT::红色_乡下人},  {"blueRole", RT::蓝色_警察},   {"yellowRole", RT::黄色_歹徒},
      {"greenRole", RT::绿色_军人}, {"grayRole", RT::灰色_平民},   {"purpleRole", RT::紫色_匪徒},
      {"blackRole", RT::黑色_黑手党}};
  if (args.size() < 2 || args.size() > 3) return {false, usage};
  auto it = keys.find(args[0]);
  if (it == keys.end()) return {false, "spawnai: '" + args[0] + "' is not a character of the pool; " + usage};
  float ahead = 0.0f, right = 0.0f;
  if (!ParseNumber(args[1], ahead)) return {false, "spawnai: '" + args[1] + "' is not a distance in metres"};
  if (args.size() == 3 && !ParseNumber(args[2], right))
    return {false, "spawnai: '" + args[2] + "' is not a distance in metres"};
  game::FacadeServices* f = game::FacadeServices::Instance();
  game::PlayerInfo* p = Player();
  if (!f || !p) return {false, "spawnai: there is no player in this scene to spawn by"};
  engine::SceneObject* root = f->GetGameObject(game::ResoucePool::RoleTemplateKey(it->second));
  auto* role = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
  if (!role) {
    // The object came from the pool but holds no PlayerInfo, so it is handed back before the
    // command fails; otherwise it would be left out of the pool.
    if (root) f->SetGameObject(root);
    return {false, "spawnai: the pool has no " + args[0] + " to give"};
  }
  engine::Transform* pt = p->transform();
  glm::vec3 fwd = pt->forward();
  // Flattening the view direction keeps the distance horizontal when the player's object is
  // tilted. If it points straight up or down nothing is left to normalize, and +z is used.
  fwd.y = 0.0f;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 side(fwd.z, 0.0f, -fwd.x);
  glm::vec3 at = pt->position() + fwd * ahead + side * right;
  engine::RaycastHit ground;
  // The ray starts 3 m above the point and is 10 m long, so it finds ground from 3 m above to 7 m
  // below the player's height. Without a hit the role stays at the player's height.
  if (engine::Physics::Raycast(at + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground, 10.0f,
                               AnimatorStates::Getdefault_layer()))
    at = ground.point;
  // Turned against the player's heading, so a role placed straight ahead faces the player.
  root->transform()->SetPositionAndRotation(at, engine::Mathf::LookRotation(-fwd));
  const CharacterTemplate::RoleKind& kind = CharacterTemplate::Kind(it->second);
  // The weapon types are set before ShowAllWeapons and Init receive the role, so they work with
  // this kind's weapons and not with whatever the pooled copy carried.
  role->farweaponType = kind.farweaponType;
  role->nearWeaponType = kind.nearWeaponType;
  game::CreateRole::ShowAllWeapons(role);
  role->Init();
  if (auto* brain = role->gameObject()->GetComponent<game::RoleAI>()) {
    // A pooled copy may still refer to a route and a car from earlier use. Both are cleared and
    // the start position is set before the reset, so the brain begins from this spot with neither.
    brain->aIData.reset();
    brain->useCar.reset();
    brain->startPos = at;
    brain->ResetRoleAi();
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, " at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
  return {true, "spawned " + args[0] + buf};
}

Result CityPopulation::Shoot(const std::vector<std::string>& args) {
  const std::string usage = "usage: shoot <red|blue|yellow|green|grey|purple|black> N (damage from the player)";
  float damage = 0.0f;
  if (args.size() != 2 || !ParseNumber(args[1], damage) || damage < 0.0f) return {false, usage};
  RT group = RT::主角;
  // Group words are looked up through GroupName. The player's own type marks "not found", so it
  // must not be a result of this search.
  for (int t = 1; t < AnimatorStates::kRoleTypeCount; ++t)
    if (args[0] == GroupName(static_cast<RT>(t))) group = static_cast<RT>(t);
  if (group == RT::主角) return {false, "shoot: '" + args[0] + "' is not a colour group; " + usage};
  engine::Engine* e = engine::Engine::Current();
  game::PlayerInfo* p = Player();
  if (!e || !p) return {false, "shoot: there is no player in this scene"};
  game::PlayerInfo* nearest = nullptr;
  float best = 0.0f;
  for (game::PlayerInfo* r : e->scene().FindObjectsOfType<game::PlayerInfo>()) {
    // The player, roles already dying and other groups are passed over, so only a living computer
    // role can be hit.
    if (r->mainRole || r->DeaDying || r->roleType != group) continue;
    const float d = glm::distance(r->transform()->position(), p->transform()->position());
    // The first candidate is taken whatever its distance, because best is still 0 until then and
    // no distance could be below it.
    if (!nearest || d < best) {
      nearest = r;
      best = d;
    }
  }
  if (!nearest) return {false, "shoot: no living " + args[0] + " role in this scene"};
  // The player is passed as the source of the damage. The hit points are read afterwards, so the
  // message shows what is left after the hit.
  nearest->VerdictDead(p, damage);
  char buf[120];
  std::snprintf(buf, sizeof buf, "shot the %s role %.1f m away: hp %s", args[0].c_str(), best,
                game::UserData::FormatNumber(nearest->hp).c_str());
  return {true, buf};
}

Result CityPopulation::Traffic(const std::vector<std::string>& args) {
  float n = 0.0f;
  // Read as a float and then required to be whole, so "2.5" is refused, while 0 and 10 are both
  // allowed.
  if (args.size() != 1 || !ParseNumber(args[0], n) || n < 0.0f || n > 10.0f || n != std::floor(n))
    return {false, "traffic: '" + (args.empty() ? std::string() : args[0]) + "' is not a count of cars from 0 to 10"};
  engine::Engine* e = engine::Engine::Current();
  if (!e) return {false, "traffic: no scene"};
  std::vector<game::CreateCar*> spawners = e->scene().FindObjectsOfType<game::CreateCar>(true);
  if (spawners.empty()) return {false, "traffic: this scene has no traffic spawners"};
  // Only the number to keep is changed; cars already on the road are not touched here.
  for (game::CreateCar* c : spawners) c->createNum = static_cast<int>(n);
  return {true, "traffic " + std::to_string(static_cast<int>(n)) + " per spawner (" + std::to_string(spawners.size()) +
                    " spawners)"};
}

Result CityPopulation::SpawnTraffic(const std::vector<std::string>& args) {
  const std::string usage = "usage: spawntraffic <Ferrari|Jeep|PoliceCar|StandAsideCar1|StandAsideCar30|Taxi|Van|Limusine> "
                            "[metres ahead]";
  if (args.empty() || args.size() > 2) return {false, usage};
  AnimatorStates::CarIndex model = AnimatorStates::CarIndex::Taxi;
  bool known = false;
  // A name counts only if its model also has a pool key, so an entry of the enum that cannot be
  // spawned as a car is refused like an unknown word.
  for (int i = 0; i < AnimatorStates::kCarIndexCount && !known; ++i) {
    const auto index = static_cast<AnimatorStates::CarIndex>(i);
    if (!game::CreateCar::CarKey(index).empty() && args[0] == AnimatorStates::Name(index)) {
      model = index;
      known = true;
    }
  }
  if (!known) return {false, "spawntraffic: '" + args[0] + "' is not a traffic model; " + usage};
  float ahead = 0.0f;
  if (args.size() == 2 && (!ParseNumber(args[1], ahead) || ahead < 0.0f || ahead > 500.0f))
    return {false, "spawntraffic: '" + args[1] + "' is not a distance in metres from 0 to 500"};
  engine::Engine* e = engine::Engine::Current();
  game::FacadeServices* f = game::FacadeServices::Instance();
  game::PlayerInfo* p = Player();
  if (!e || !f || !p) return {false, "spawntraffic: there is no player in this scene"};
  glm::vec3 fwd = p->transform()->forward();
  fwd.y = 0.0f;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 want = p->transform()->position() + fwd * ahead;
  game::AIData* best = nullptr;
  size_t index = 0;
  // Searches all points of all car routes for the one nearest the wanted place. The start value is
  // larger than any distance in a city, so the first point examined is accepted.
  float d = 1e30f;
  if (engine::SceneObject* routes = e->scene().Find("Routes"))
    for (engine::Transform* t : routes->transform()->children()) {
      auto* r = t->gameObject()->GetComponent<game::AIData>();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // "car_3" passes and "old_car_3" does not.
      if (!r || t->gameObject()->name.rfind("car_", 0) != 0) continue;
      for (size_t i = 0; i < r->points.size(); ++i)
        if (float di = glm::distance(r->points[i], want); di < d) {
          d = di;
          best = r;
          index = i;
        }
    }
  if (!best) return {false, "spawntraffic: this scene has no car routes"};
  // A route is chosen only through one of its points, so its list cannot be empty here and the
  // index is valid.
  const glm::vec3 at = best->points[index] + glm::vec3(0.0f, city::CityLayout::kCarLift, 0.0f);
  const glm::quat rot = engine::Mathf::Euler(0.0f, YawOf(Heading(best->points, index)), 0.0f);
  // Room is tested before anything leaves the pool, so this failure has nothing to give back.
  if (!game::CreateCar::RoomForCar(at, rot)) return {false, "spawntraffic: something stands on the street there"};
  game::CarControllerBase* car = game::CreateCar::TakeCar(f, game::CreateCar::CarKey(model), nullptr, at, rot);
  if (!car) return {false, "spawntraffic: the pool has no " + args[0] + " to give"};
  game::PlayerInfo* driver = game::CreateCar::TakeDriver(f, car, game::CreateCar::DriverKey(model));
  if (!driver) {
    // The car was already taken, so it is removed again; otherwise it would stand on the lane
    // without a driver.
    game::CreateCar::RemoveCar(car);
    return {false, "spawntraffic: the pool has no driver to give"};
  }
  // The driver receives the same route whose point placed the car, so it sets off along the street
  // it stands on.
  game::CreateCar::StartDriver(driver, car, best, at);
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s driving %s from (%.1f, %.1f, %.1f)", args[0].c_str(),
                best->gameObject()->name.c_str(), at.x, at.y, at.z);
  return {true, buf};
}

// ---- dump ----

nlohmann::json CityPopulation::Dump() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Scene& s = e->scene();
  std::vector<game::CreateRole*> peds = s.FindObjectsOfType<game::CreateRole>();
  std::vector<game::CreatePlice*> police = s.FindObjectsOfType<game::CreatePlice>();
  // A scene without pedestrian, police or traffic spawners has no population to report, and the
  // section is null instead of a list of zeros.
  if (peds.empty() && police.empty() && s.FindObjectsOfType<game::CreateCar>().empty()) return nullptr;
  game::PlayerInfo* mp = Player();
  // The origin is only a placeholder when there is no player; each distance to it below is guarded
  // by a test for the player.
  const glm::vec3 at = mp ? mp->transform()->position() : glm::vec3(0.0f);
  engine::NavModule* navModule = e->GetModule<engine::NavModule>();
  engine::NavMesh* nav = navModule ? &navModule->mesh() : nullptr;

  nlohmann::json groups = nlohmann::json::object();
  // Each group starts with all four counters at zero, because the counting below reads the old
  // value as an int before adding one. It also keeps empty groups visible in the dump.
  for (int t = 1; t < AnimatorStates::kRoleTypeCount; ++t)
    groups[GroupName(static_cast<RT>(t))] = {{"walking", 0}, {"driving", 0}, {"fighting", 0}, {"dead", 0}};
  int alive = 0, near = 0, offMesh = 0, checked = 0;
  nlohmann::json offMeshList = nlohmann::json::array();
  for (game::PlayerInfo* r : s.FindObjectsOfType<game::PlayerInfo>()) {
    if (r->mainRole) continue;
    nlohmann::json& g = groups[GroupName(r->roleType)];
    if (r->DeaDying) {
      g["dead"] = g["dead"].get<int>() + 1;
      continue;
    }
    ++alive;
    const glm::vec3 p = r->transform()->position();
    if (mp && glm::distance(p, at) <= kNear) ++near;
    auto* brain = r->gameObject()->GetComponent<game::RoleAI>();
    const std::string mode = brain ? brain->Mode() : "idle";
    // The order decides: a role in a car counts as driving whatever its mode, then the fighting
    // modes are tested, and all others, including a role without a brain, count as walking.
    const char* key = r->Cc ? "driving" : (mode == "alert" || mode == "attacking" || mode == "police") ? "fighting"
                                                                                                       : "walking";
    g[key] = g[key].get<int>() + 1;
    // Roles in a car or with hitfar or up set are left out, so a position off the mesh is not held
    // against them. The number checked is reported beside the number off the mesh.
    if (nav && nav->IsReady() && !r->Cc && !r->hitfar && !r->up) {
      ++checked;
      engine::NavMeshHit hit;
      // The search reaches 3 m, but the hit must lie within 1.5 m both horizontally and
      // vertically. The limits together allow a slant of about 2.1 m, which the wider search
      // covers. A hit 1 m aside and 1.6 m below counts as off the mesh.
      const bool onMesh = nav->SamplePosition(p, kOffMesh * 2.0f, hit) &&
                          glm::length(glm::vec2(hit.position.x - p.x, hit.position.z - p.z)) <= kOffMesh &&
                          std::fabs(hit.position.y - p.y) <= kOffMesh;
      if (!onMesh) {
        ++offMesh;
        // The list stops at ten entries to keep the dump short, while the counter goes on.
        if (offMeshList.size() < 10) offMeshList.push_back({{"group", GroupName(r->roleType)}, {"position", Vec(p)}});
      }
    }
  }
  // Stays true only if every spawner in the loops below, of all four types, has spawnOn set; one
  // that is off makes the whole population read as off.
  bool on = true;
  // The cars: driven by a computer driver (traffic, or an officer on the way), standing empty
  // (parked, or left by their driver), and whether each stands on the streets' mesh.
  int traffic = 0, moving = 0, parked = 0, policeDriving = 0, carsChecked = 0, carsOffMesh = 0;
  double speedSum = 0.0, fastest = 0.0;
  nlohmann::json carsOffList = nlohmann::json::array(), trafficList = nlohmann::json::array();
  for (game::CarControllerBase* c : s.FindObjectsOfType<game::CarControllerBase>()) {
    // Skipped cars appear in none of the traffic, parked or mesh figures, but are still part of
    // carCopies.
    if (c->carDaed || c->CarType == 2) continue;
    game::PlayerInfo* d = c->playerInfo.get();
    // A car is computer-driven only with a living driver who is not the player. One whose driver
    // is dying falls through to the tests further down.
    const bool computer = c->upCar && d && !d->mainRole && !d->DeaDying;
    auto* brain = computer ? d->gameObject()->GetComponent<game::RoleAI>() : nullptr;
    const float speed = SpeedOf(c);
    if (computer && brain && brain->isPolice) {
      ++policeDriving;
    } else if (computer) {
      ++traffic;
      // The comparison adds 1 or 0: a car at 4 km/h counts as traffic but not as moving.
      moving += speed > 5.0f;
      // Details are listed for at most twelve cars within 200 m of the player; without a player
      // the list stays empty, though the counts are complete.
      if (trafficList.size() < 12 && mp && glm::distance(BodyOf(c), at) <= 200.0f) {
        auto* cc = dynamic_cast<game::CarController*>(c);
        nlohmann::json j = {{"model", std::string(AnimatorStates::Name(c->cartype))},
                            {"position", Vec(BodyOf(c))},
                            {"speed", std::round(speed * 10.0f) / 10.0f},
                            {"target", brain ? Vec(brain->moveTarget) : nlohmann::json()}};
        if (cc) {
          j["steer"] = std::round(cc->steerValue * 100.0f) / 100.0f;
          j["motor"] = cc->motorValue;
          // What its obstacle test last saw ahead: a car or a role makes it brake.
          j["blocked"] = cc->enemyPlayer ? "role" : (cc->car && cc->car.get() != c) ? "car" : "";
        }
        trafficList.push_back(j);
      }
      // Only ordinary traffic enters the sum and the top speed; officers driving were counted in
      // the branch above, so the mean divides by the same cars it adds up.
      speedSum += speed;
      fastest = std::max(fastest, static_cast<double>(speed));
    } else if (!c->atInCar) {
      ++parked;
    }
    if (nav && nav->IsReady()) {
      ++carsChecked;
      // Measured from the same body point as the reported position, with the same limits as for
      // people.
      const glm::vec3 p = BodyOf(c);
      engine::NavMeshHit hit;
      const bool onMesh = nav->SamplePosition(p, kOffMesh * 2.0f, hit) &&
                          glm::length(glm::vec2(hit.position.x - p.x, hit.position.z - p.z)) <= kOffMesh &&
                          std::fabs(hit.position.y - p.y) <= kOffMesh;
      if (!onMesh) {
        ++carsOffMesh;
        if (carsOffList.size() < 10) carsOffList.push_back({{"model", std::string(AnimatorStates::Name(c->cartype))}, {"position", Vec(p)}});
      }
    }
  }
  std::vector<game::CreateCar*> trafficSpawners = s.FindObjectsOfType<game::CreateCar>();
  std::vector<game::CreateCarNormal*> parkedSpawners = s.FindObjectsOfType<game::CreateCarNormal>();
  int trafficKept = 0, trafficCreated = 0, trafficRemoved = 0, trafficInReach = 0, parkedKept = 0, parkedCreated = 0;
  for (game::CreateCar* c : trafficSpawners) {
    trafficKept += c->createNum;
    trafficCreated += c->created;
    trafficRemoved += c->removed;
    // In reach means no farther from the player than the spawner's own removal distance, so the
    // limit can differ between spawners.
    trafficInReach += mp && glm::distance(c->transform()->position(), at) <= c->removeDistance;
    on = on && c->spawnOn;
  }
  for (game::CreateCarNormal* c : parkedSpawners) {
    parkedKept += c->createNum;
    parkedCreated += c->created;
    on = on && c->spawnOn;
  }
  int policeCars = 0, policeCarsRemoved = 0;
  for (game::CreatePlice* c : police) {
    policeCars += c->Cars();
    policeCarsRemoved += c->carsRemoved;
  }
  int officers = 0, policeKept = 0, created = 0, removed = 0, kept = 0;
  for (game::CreatePlice* c : police) {
    officers += c->Officers();
    policeKept += c->createNum;
    created += c->created;
    removed += c->removed;
    on = on && c->spawnOn;
  }
  int pedCreated = 0, pedRemoved = 0, pedActive = 0;
  nlohmann::json inReach = nlohmann::json::array();
  std::vector<game::PlayerInfo*> below;
  for (game::CreateRole* c : peds) {
    kept += c->createNum;
    pedCreated += c->created;
    pedRemoved += c->removed;
    on = on && c->spawnOn;
    // The totals above cover every pedestrian spawner; only those within their removal distance
    // get an entry of their own below.
    if (!mp || glm::distance(c->transform()->position(), at) > c->removeDistance) continue;
    ++pedActive;
    c->CollectRoles(below);
    int living = 0;
    // Compares with the size of the list in the same entry: a spawner with 3 roles, one of them
    // dying, shows below 3 and alive 2.
    for (game::PlayerInfo* r : below) living += !r->DeaDying;
    inReach.push_back({{"name", c->gameObject()->name},
                       {"group", GroupName(c->roleType)},
                       {"kept", c->createNum},
                       {"below", below.size()},
                       {"alive", living}});
  }
  game::FacadeServices* f = game::FacadeServices::Instance();
  // Without a facade the level reads as 0, and the wanted number of police is worked out from
  // that.
  const float star = f ? f->userData.star : 0.0f;
  // The mean speed is guarded against division by zero when there is no traffic. Speeds are
  // rounded to one decimal by multiplying by ten, rounding and dividing again: 43.27 becomes 43.3.
  return {{"on", on},
          {"groups", groups},
          {"alive", alive},
          {"nearPlayer", near},
          {"nearDistance", kNear},
          {"onMeshChecked", checked},
          {"offMesh", offMesh},
          {"offMeshRoles", offMeshList},
          {"traffic", traffic},
          {"trafficMoving", moving},
          {"trafficMeanSpeed", traffic > 0 ? std::round(speedSum / traffic * 10.0) / 10.0 : 0.0},
          {"trafficTopSpeed", std::round(fastest * 10.0) / 10.0},
          {"trafficCars", trafficList},
          {"parked", parked},
          {"policeCars", policeCars},
          {"policeDriving", policeDriving},
          {"carsChecked", carsChecked},
          {"carsOffMesh", carsOffMesh},
          {"carsOffMeshList", carsOffList},
          {"carCopies", static_cast<int>(s.FindObjectsOfType<game::CarControllerBase>(true).size())},
          {"officers", officers},
          {"star", star},
          {"policeWanted", game::CreatePlice::CountFor(star)},
          {"roleCopies", static_cast<int>(s.FindObjectsOfType<game::PlayerInfo>(true).size())},
          {"spawners",
           {{"pedestrian", peds.size()},
            {"pedestrianInReach", pedActive},
            {"inReach", inReach},
            {"pedestrianKept", kept},
            {"pedestrianCreated", pedCreated},
            {"pedestrianRemoved", pedRemoved},
            {"police", police.size()},
            {"policeKept", policeKept},
            {"policeCreated", created},
            {"policeRemoved", removed},
            {"policeCarsRemoved", policeCarsRemoved},
            {"traffic", trafficSpawners.size()},
            {"trafficInReach", trafficInReach},
            {"trafficKept", trafficKept},
            {"trafficCreated", trafficCreated},
            {"trafficRemoved", trafficRemoved},
            {"parked", parkedSpawners.size()},
            {"parkedKept", parkedKept},
            {"parkedCreated", parkedCreated}}}};
}

// Lists each living computer role with its state of mind, for the "brains" part of the roles dump.
// Null without an engine; an empty list when no such role exists.
nlohmann::json CityPopulation::DumpBrains() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  for (game::PlayerInfo* r : e->scene().FindObjectsOfType<game::PlayerInfo>()) {
    if (r->mainRole || r->DeaDying) continue;
    auto* brain = r->gameObject()->GetComponent<game::RoleAI>();
    // A role without a brain shows "none" here, whereas Dump treats it as idle and counts it as
    // walking.
    nlohmann::json j = {{"group", GroupName(r->roleType)},
                        {"position", Vec(r->transform()->position())},
                        {"hp", r->hp},
                        {"mode", brain ? brain->Mode() : "none"}};
    game::PlayerInfo* t = brain ? brain->targetPos.get() : nullptr;
    // The target fields exist only while the brain has a target, and the police field only when it
    // is true, so a reader must treat a missing key as "no".
    if (t) j["target"] = t->mainRole ? "player" : GroupName(t->roleType);
    if (t) j["targetDistance"] = std::round(glm::distance(t->transform()->position(), r->transform()->position()) * 10.0) / 10.0;
    if (brain && brain->isPolice) j["police"] = true;
    list.push_back(j);
  }
  return {{"computer", list}};
}

}  // namespace content
