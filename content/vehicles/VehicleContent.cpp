/*
 * Puts vehicles into the scene and lets the console drive, enter, damage and report them. Place is
 * the common path: the city parking and the car command both go through it, and it takes a pooled
 * or fresh copy, poses it and starts its controller. The console commands find their target either
 * through the main player's Cc pointer or by a nearest search over the scene, then set fields on
 * the CarController or call it. VehicleTag carries the pool key from Place to the dump and the
 * command replies. Register must run before a city is loaded, because it adds the templates and
 * the module that parks the city on a scene change.
 */
#include "content/vehicles/VehicleContent.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "content/city/CityInfo.h"
#include "content/city/CityLayout.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/PlayerInfo.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/vehicles/CarController.h"

namespace content {

namespace {

using Result = engine::Console::Result;
using game::AnimatorStates;

// After a city is built: its parked cars, the motorcycle and the helicopter.
class CityParking : public engine::EngineModule {
 public:
  explicit CityParking(engine::Engine& e) : engine_(e) {}
  void SceneChanged() override { VehicleContent::ParkCity(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

// Rounds in double, not float, so that the JSON shows two decimals: 12.3456 becomes 12.35 and not
// a long float expansion of it.
nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 100.0) / 100.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

// The whole string must be one number: "5m" stops at the m and fails, and an empty string fails
// too. from_chars accepts "inf" and "nan", which is why isfinite is tested. A number out of range
// has already been written to out, so callers must not use it after a false.
bool ParseNumber(const std::string& s, float& out, float min, float max) {
  const char* b = s.data();
  const char* end = b + s.size();
  auto [stop, ec] = std::from_chars(b, end, out);
  return !s.empty() && ec == std::errc() && stop == end && std::isfinite(out) && out >= min && out <= max;
}

game::PlayerInfo* Player() {
  game::GameFacade* f = game::GameFacade::Instance();
  return f ? f->MainPlayer.get() : nullptr;
}

// The vehicle the player sits in (or walks to).
game::CarController* PlayerCar() {
  game::PlayerInfo* p = Player();
  // Null when there is no player or no Cc, and also when Cc is some other type than a
  // CarController. The car may be one the player is still walking to, so callers that need a
  // seated player test atInCar as well.
  return p ? dynamic_cast<game::CarController*>(p->Cc.get()) : nullptr;
}

std::vector<game::CarController*> ActiveVehicles() {
  std::vector<game::CarController*> out;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return out;
  // Inactive objects and destroyed cars are left out, so Enter and Damage cannot pick them through
  // Nearest.
  for (game::CarController* c : e->scene().FindObjectsOfType<game::CarController>())
    if (c->gameObject()->activeInHierarchy() && !c->carDaed) out.push_back(c);
  return out;
}

// Linear search by straight distance, height included. A null except leaves out nothing, the first
// of two equally near cars wins, and the result is null when no car is left.
game::CarController* Nearest(const glm::vec3& at, const game::CarController* except) {
  game::CarController* best = nullptr;
  float d = std::numeric_limits<float>::max();
  for (game::CarController* c : ActiveVehicles()) {
    if (c == except) continue;
    const float dc = glm::distance(c->transform()->position(), at);
    if (dc < d) {
      d = dc;
      best = c;
    }
  }
  return best;
}

std::string Pos(const glm::vec3& p) {
  char buf[64];
  // snprintf cuts the text at the buffer's size, so huge coordinates give a shortened string and
  // no overrun.
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

std::string KeyOf(const game::CarController* c) {
  // A null car and a car without a tag both give an empty key, so callers can pass the result of
  // PlayerCar unchecked.
  const VehicleTag* tag = c ? c->gameObject()->GetComponent<VehicleTag>() : nullptr;
  return tag ? tag->key : std::string();
}

std::string Names() {
  std::string n;
  for (const VehicleTemplates::Kind& k : VehicleTemplates::Kinds()) {
    // This row has the same cartype as car/PoliceCar and would list that name twice. It is reached
    // as policecrew, which the end of the string adds.
    if (k.key == std::string("car/roleCar/PoliceCar")) continue;
    n += std::string(n.empty() ? "" : ", ") + std::string(AnimatorStates::Name(k.cartype));
  }
  return n + ", policecrew (or a pool key such as Taxi_Normal)";
}

// The motorcycle and the helicopter are not asked of the pool; Place instantiates them directly.
bool Pooled(const VehicleTemplates::Kind& k) { return k.cartype != AnimatorStates::CarIndex::moto && k.cartype != AnimatorStates::CarIndex::plane; }

// Ground under a point, on the city's solids.
glm::vec3 Ground(glm::vec3 at) {
  engine::RaycastHit hit;
  // The ray starts 3 m above the point and is 10 m long, so it finds ground from 3 m above to 7 m
  // below. With no hit the point comes back unchanged, including any lift the caller added.
  if (engine::Physics::Raycast(at + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 10.0f,
                               AnimatorStates::Getdefault_layer()))
    return hit.point;
  return at;
}

// km/h from the body itself: a car nobody drives keeps no speed of its own up to date.
float Speed(const game::CarController* c) {
  const engine::Rigidbody* b = c->rig.get();
  // Length of the full velocity, vertical part included, from m/s to km/h: 10 m/s gives 36.
  // Without a body the controller's own figure is used.
  return b ? glm::length(b->velocity()) * 3.6f : c->carNowSpeed;
}

}  // namespace

game::CarController* VehicleContent::Place(const std::string& name, const glm::vec3& at, float yaw) {
  const VehicleTemplates::Kind* k = VehicleTemplates::Find(name);
  engine::Engine* e = engine::Engine::Current();
  // An unknown name or a missing engine gives null before anything is created.
  if (!k || !e) return nullptr;
  game::FacadeServices* f = game::FacadeServices::Instance();
  engine::SceneObject* root = nullptr;
  const glm::quat rot = engine::Mathf::Euler(0.0f, yaw, 0.0f);
  if (Pooled(*k) && f) root = f->GetGameObject(k->key);
  // Reached for the unpooled kinds, and also when there are no facade services or the pool returns
  // nothing. The prefix plus the key is the name under which VehicleTemplates::Register stored the
  // template.
  if (!root) root = e->Instantiate(game::ResoucePool::PREFIX_PREFAB + k->key, at, rot);
  auto* cc = root ? root->GetComponent<game::CarController>() : nullptr;
  if (!cc) return nullptr;
  VehicleTag* tag = root->GetComponent<VehicleTag>();
  // An object that comes back from the pool may still have its tag, so one is added only when it
  // is missing, and the key is written each time.
  if (!tag) tag = root->AddComponent<VehicleTag>();
  tag->key = k->key;
  // A pooled object was not given the pose on the way out, so it is set here for both paths.
  root->transform()->SetPositionAndRotation(at, rot);
  if (engine::Rigidbody* b = cc->rig.get()) {
    // A reused body could still carry the motion of its last use and would roll off from the new
    // place.
    b->SetVelocity(glm::vec3(0.0f));
    b->SetAngularVelocity(glm::vec3(0.0f));
  }
  // Init runs last, when the pose, the tag and the resting body are already in place.
  cc->Init();
  return cc;
}

void VehicleContent::ParkCity(engine::Scene& s) {
  city::CityInfo* info = city::CityInfo::Find(s);
  // Scenes without a city layout, or without the facade services, get no parked vehicles.
  if (!info || !info->layout || !game::FacadeServices::Instance()) return;
  const city::CityLayout& l = *info->layout;
  for (const city::ParkedCar& p : l.parkedCars) {
    // Of falls back to the first row of the table for an index without a row, so each parking
    // place still gets a car.
    const auto& kind = VehicleTemplates::Of(static_cast<AnimatorStates::CarIndex>(static_cast<int>(p.car)));
    // The layout's position is lowered by kCarLift because the templates have their ground at y 0
    // of the root.
    Place(std::string(AnimatorStates::Name(kind.cartype)), p.pose.position - glm::vec3(0.0f, city::CityLayout::kCarLift, 0.0f),
          p.pose.yaw);
  }
  // Two more at the curb of each district's streets, south of its first blocks, clear of the
  // city's own parking places and traffic spawns: half on the kerb, out of the way of the traffic
  // in the lane beside them.
  const char* models[] = {"StandAsideCar1", "Taxi", "StandAsideCar30", "Jeep", "Van", "Ferrari", "Limusine"};
  // Runs on across the districts, so the models rotate: if the first district takes two, it gets
  // StandAsideCar1 and Taxi, and the next starts with StandAsideCar30. After the seventh it wraps
  // to the first.
  int m = 0;
  for (int d = 1; d <= 7; ++d) {
    int placed = 0;
    for (const city::CityBlock& b : l.blocks) {
      if (placed == 2 || static_cast<int>(b.district) != d) continue;
      // The y of this 2D point is world z. A block from (0, 100) to (40, 150) gives (26, 100.6): 6
      // m past the middle of its south edge and 0.6 m inside it.
      const glm::vec2 xz(0.5f * (b.min.x + b.max.x) + 6.0f, b.min.y + 0.6f);
      // A point 1.8 m further south must be on a carriageway. A block whose south edge borders no
      // street is passed over, and the next block of the district is tried.
      if (!l.OnCarriageway(xz - glm::vec2(0.0f, 1.8f), 1.0f)) continue;
      bool clear = true;
      for (const city::ParkedCar& c : l.parkedCars)
        clear = clear && glm::distance(glm::vec2(c.pose.position.x, c.pose.position.z), xz) > 8.0f;
      for (const city::TrafficSpawn& t : l.trafficSpawns)
        clear = clear && glm::distance(glm::vec2(t.pose.position.x, t.pose.position.z), xz) > 8.0f;
      if (!clear) continue;
      // Yaw 0 faces +z and 90 faces +x, so 270 parks the car facing -x, along the block's south
      // edge.
      Place(models[m++ % 7], Ground({xz.x, 0.5f, xz.y}), 270.0f);
      ++placed;
    }
  }
  // At the curb of the street nearest the start: a car, the motorcycle and the helicopter are
  // the first things a new player can take.
  const glm::vec3 start = l.playerStart.position;
  const city::CityStreet* near = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const city::CityStreet& st : l.streets) {
    if (st.bridge) continue;
    // A street with axis 0 runs along x, so its distance from the start is measured in z; for the
    // other axis it is the reverse.
    const float d = std::abs((st.axis == 0 ? start.z : start.x) - st.centerline);
    const glm::vec2 p(start.x, start.z);
    const float along = st.axis == 0 ? p.x : p.y;
    const float lo = st.axis == 0 ? st.min.x : st.min.y, hi = st.axis == 0 ? st.max.x : st.max.y;
    // The start must lie at least 10 m inside both ends of the street. The vehicles below stand
    // from 6 m behind to 9 m ahead of it, so they stay on the street.
    if (along < lo + 10.0f || along > hi - 10.0f) continue;
    if (d < best) {
      best = d;
      near = &st;
    }
  }
  // With no suitable street, the three curb vehicles and the helicopter are all left out.
  if (!near) return;
  const float curb = city::CityLayout::kStreetHalf - 1.2f;
  // The side of the centre line on which the start lies: a start at z 30 by a street centred on z
  // 20 gives +1.
  const float side = (near->axis == 0 ? start.z : start.x) > near->centerline ? 1.0f : -1.0f;
  // Turns an offset along the street, counted from the start, into a ground point at the curb on
  // the start's side.
  auto at = [&](float along) {
    const float a = (near->axis == 0 ? start.x : start.z) + along;
    const float c = near->centerline + side * curb;
    return Ground(near->axis == 0 ? glm::vec3(a, 0.5f, c) : glm::vec3(c, 0.5f, a));
  };
  // Parked with the traffic: facing the way the lane on that side runs.
  const float yaw = near->axis == 0 ? (side > 0.0f ? 270.0f : 90.0f) : (side > 0.0f ? 0.0f : 180.0f);
  // The offsets -6, 2 and 9 leave 8 m and 7 m between the centres of neighbouring vehicles.
  Place("Taxi", at(-6.0f), yaw);
  Place("moto", at(2.0f), yaw);
  Place("Ferrari", at(9.0f), yaw);
  // The helicopter on the start's open ground, clear of the street.
  const glm::vec3 away = near->axis == 0 ? glm::vec3(0.0f, 0.0f, side) : glm::vec3(side, 0.0f, 0.0f);
  const glm::vec3 along = near->axis == 0 ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
  // For a street along x with the start on its +z side this is start + (12, 0, 22), so the pad is
  // further from the street than the start is.
  const glm::vec3 pad = start + away * 22.0f + along * 12.0f;
  Place("plane", Ground(pad + glm::vec3(0.0f, 0.5f, 0.0f)), near->axis == 0 ? 90.0f : 0.0f);
}

nlohmann::json VehicleContent::DumpVehicles() {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the section is a JSON null, not an empty object.
  if (!e) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  for (game::CarController* c : e->scene().FindObjectsOfType<game::CarController>()) {
    // Pooled cars waiting for use are inactive and stay out. Destroyed cars that are still active
    // are listed with their flag, unlike in ActiveVehicles.
    if (!c->gameObject()->activeInHierarchy()) continue;
    game::PlayerInfo* d = c->playerInfo.get();
    std::string driver = "none";
    // playerInfo alone is not enough, since it can be set while the driver is still walking to the
    // car. Only atInCar makes that role the driver.
    if (d && c->atInCar) driver = d->mainRole ? "player" : std::string(AnimatorStates::Name(d->roleType));
    list.push_back({{"key", KeyOf(c)},
                    {"model", std::string(AnimatorStates::Name(c->cartype))},
                    {"position", Vec(c->transform()->position())},
                    {"yaw", std::fmod(std::round(c->transform()->eulerAngles().y * 10.0f) / 10.0f, 360.0f)},  // 359.97 is 0.0, not 360.0
                    {"speed", std::round(Speed(c) * 10.0f) / 10.0f},
                    {"gear", c->nowLeave},
                    {"driver", driver},
                    {"hp", c->hp},
                    {"smoke", c->SmokeStage()},
                    {"destroyed", c->carDaed}});
  }
  nlohmann::json wrecks = nlohmann::json::array();
  for (VehicleTag* t : e->scene().FindObjectsOfType<VehicleTag>())
    if (t->wreck && t->gameObject()->activeInHierarchy())
      wrecks.push_back({{"key", t->key}, {"position", Vec(t->transform()->position())}});
  return {{"active", list}, {"wrecks", wrecks}};
}

void VehicleContent::DumpPlayerSeat(const game::PlayerInfo& p, nlohmann::json& j) {
  auto* car = dynamic_cast<game::CarController*>(p.Cc.get());
  j["vehicle"] = KeyOf(car);
  std::string seat;
  // Seated needs both sides to agree: the car names this player and atInCar is set. Any other car
  // in Cc counts as walking to, and without a car both fields are empty strings.
  if (car) seat = car->playerInfo.get() == &p && car->atInCar ? "seated" : "walking to";
  j["seat"] = seat;
}

Result VehicleContent::Car(const std::vector<std::string>& a) {
  const std::string usage = "usage: car <" + Names() + "> [metres ahead]";
  if (a.empty() || a.size() > 2) return {false, usage};
  // Checked before the player and the pool, so a misspelt name gets the list of names and not a
  // message about the pool.
  if (!VehicleTemplates::Find(a[0])) return {false, "car: no vehicle '" + a[0] + "' (" + Names() + ")"};
  float ahead = 6.0f;
  if (a.size() == 2 && !ParseNumber(a[1], ahead, 0.0f, 500.0f))
    return {false, "car: '" + a[1] + "' is not a distance in metres from 0 to 500"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "car: there is no player in this scene to place a vehicle in front of"};
  engine::Transform* t = p->transform();
  glm::vec3 fwd = t->forward();
  fwd.y = 0.0f;
  // A player who looks straight up or down has no horizontal direction left, and normalizing it
  // would divide by about zero. World +z is used then.
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, 1.0f);
  // Inverse of the yaw convention: forward (1, 0, 0) gives 90 degrees, (0, 0, 1) gives 0.
  const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
  const glm::vec3 at = Ground(t->position() + fwd * ahead + glm::vec3(0.0f, 0.5f, 0.0f));
  game::CarController* cc = Place(a[0], at, yaw);
  if (!cc) return {false, "car: the pool has no " + a[0] + " to give"};
  if (a[0] == "policecrew") {
    // The crew: an officer from the pool at the wheel, seated as the police spawner seats one.
    game::FacadeServices* f = game::FacadeServices::Instance();
    // If there are no services or the pool gives no officer, the car stays without a crew and the
    // command still succeeds.
    engine::SceneObject* root = f ? f->GetGameObject(game::ResoucePool::blueRole) : nullptr;
    auto* officer = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
    if (officer) {
      // The officer is moved to the car's boarding point before Init and seating.
      root->transform()->SetPosition(cc->readyUpCarPos->transform()->position());
      officer->Init();
      cc->QuickUpCar(officer);
    }
  }
  return {true, "placed " + KeyOf(cc) + " at " + Pos(at)};
}

Result VehicleContent::Enter(const std::vector<std::string>&) {
  game::PlayerInfo* p = Player();
  if (!p) return {false, "enter: there is no player in this scene"};
  // Cc is set as soon as the player heads for a vehicle, so this also stops a second enter on the
  // way.
  if (p->Cc) return {true, "enter: already in or on the way to " + KeyOf(PlayerCar())};
  game::CarController* car = Nearest(p->transform()->position(), nullptr);
  if (!car) return {true, "enter: no vehicle in the scene"};
  car->UpCar(p, nullptr);
  // UpCar may turn the player down without a result, so Cc is read again to learn whether it took
  // effect.
  if (!p->Cc) return {true, "enter: the player must stand still on the ground to get in"};
  return {true, "walking to " + KeyOf(car) + " at " + Pos(car->transform()->position())};
}

Result VehicleContent::Exit(const std::vector<std::string>&) {
  game::PlayerInfo* p = Player();
  game::CarController* car = PlayerCar();
  if (!p || !car || car->playerInfo.get() != p) return {true, "exit: the player is not in a vehicle"};
  car->DownCar(AnimatorStates::DownCarState::Normal);
  // Read after DownCar, so it is the player's place and not the car's.
  return {true, "out of " + KeyOf(car) + " at " + Pos(p->transform()->position())};
}

Result VehicleContent::Hold(const std::string& cmd, const std::vector<std::string>& a) {
  float s = 0.0f;
  if (a.size() != 1 || !ParseNumber(a[0], s, 0.0f, 600.0f))
    return {false, "usage: " + cmd + " S (seconds held, from 0 to 600)"};
  game::CarController* car = PlayerCar();
  if (!car || !car->atInCar) return {true, cmd + ": the player is not in a vehicle"};
  // A new value replaces what is left of the old one, so 0 ends a hold early.
  if (cmd == "gas") car->gasHold = s;
  if (cmd == "brake") car->brakeHold = s;
  if (cmd == "climb") car->climbHold = s;
  if (cmd == "descend") car->descendHold = s;
  return {true, cmd + " " + a[0]};
}

Result VehicleContent::PlaneFire(const std::vector<std::string>& a) {
  float s = 0.0f;
  if (a.size() != 2 || (a[0] != "gun" && a[0] != "rockets") || !ParseNumber(a[1], s, 0.0f, 600.0f))
    return {false, "usage: planefire <gun|rockets> S (seconds, from 0 to 600)"};
  game::CarController* car = PlayerCar();
  // CarType 2 is the helicopter's value in the template table.
  if (!car || !car->atInCar || car->CarType != 2) return {true, "planefire: the player is not flying an aircraft"};
  if (a[0] == "gun") {
    car->OnReadyAttack(AnimatorStates::WeaponType::飞机机枪, true);
    car->planeFireHold = s;
  } else {
    car->rocketHold = s;
    car->OnReadyAttack(AnimatorStates::WeaponType::飞机火箭弹, false);
  }
  return {true, "planefire " + a[0] + " " + a[1] + " (" + std::to_string(car->nowWeapons.size()) + " guns)"};
}

Result VehicleContent::Damage(const std::vector<std::string>& a) {
  float n = 0.0f;
  if (a.empty() || a.size() > 2 || !ParseNumber(a[0], n, 0.0f, 1e6f) || (a.size() == 2 && a[1] != "nearest"))
    return {false, "usage: damage N [nearest] (N from 0 to 1000000; the player's vehicle, or the nearest other one)"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "damage: there is no player in this scene"};
  game::CarController* mine = PlayerCar();
  // With "nearest" the player's own car is left out. On foot there is no own car, so plain damage
  // N also goes to the nearest one.
  game::CarController* car = a.size() == 2 || !mine ? Nearest(p->transform()->position(), mine) : mine;
  if (!car) return {true, "damage: no vehicle to damage"};
  car->VerdictDead(n, p);
  // The hp and the destroyed mark are read after the hit, so the reply shows its result.
  return {true, KeyOf(car) + " hp " + game::UserData::FormatNumber(car->hp) + (car->carDaed ? " (destroyed)" : "")};
}

void VehicleContent::Register(engine::Engine& e) {
  VehicleTemplates::Register(e);
  if (!e.HasDumpSection("vehicles")) e.RegisterDumpSection("vehicles", [] { return DumpVehicles(); });
  if (!e.GetModule<CityParking>()) e.AddModule<CityParking>(e);
  engine::Console& c = e.console();
  // "car" stands for the whole set of commands, so a new command belongs below this check, where a
  // second Register does not add it twice.
  if (c.Has("car")) return;
  c.Register("car", "car <CarIndex name or pool key|policecrew|plane|moto> [metres ahead]: a vehicle in front of the player",
             engine::Console::Args{1, 2}, Car);
  c.Register("enter", "enter: the player gets into the nearest vehicle", engine::Console::Args{0, 0}, Enter);
  c.Register("exit", "exit: the player gets out of the vehicle", engine::Console::Args{0, 0}, Exit);
  for (const char* hold : {"gas", "brake", "climb", "descend"}) {
    // A copy of the name goes into the lambda, which lives on in the console after this loop has
    // ended.
    const std::string name = hold;
    c.Register(name, name + " S: holds the vehicle's " + (name == "gas" ? "throttle" : name) + " for S seconds",
               engine::Console::Args{1, 1}, [name](const std::vector<std::string>& a) { return Hold(name, a); });
  }
  c.Register("planefire", "planefire <gun|rockets> S: the aircraft's machine gun (or a rocket a second) for S seconds",
             engine::Console::Args{2, 2}, PlaneFire);
  c.Register("damage", "damage N [nearest]: N damage from the player to its vehicle (or the nearest other one)",
             engine::Console::Args{1, 2}, Damage);
}

}  // namespace content
