/*
 * Connects combat to the console, the state dump and scene changes. Register sets up the templates
 * first, because PlacePickups later instantiates pickups under the same keys when the engine
 * reports a new scene. The give, fire and aim commands check their arguments, find the player
 * through the game facade and answer with an error text when there is none. Fire leaves a timer
 * component on the player that lets go of the attack later, so the command returns at once.
 * DumpCombat reads the live scene and the combat log.
 */
#include "content/combat/CombatContent.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "content/combat/CombatTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/AIController.h"
#include "game/combat/Beam.h"
#include "game/combat/Buttle.h"
#include "game/combat/CombatLog.h"
#include "game/combat/Prop.h"
#include "game/combat/Weapon.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"

namespace content {

namespace {

using game::AnimatorStates;
using WT = AnimatorStates::WeaponType;
using Result = engine::Console::Result;

// Widens to double before rounding to three decimals, so 1.23456 is dumped as 1.235; rounding in
// float would print a long tail of stray digits.
nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

// True when the whole text is one finite number: "12x", "", "inf" and "+5" are refused. "12x"
// still writes 12 into out before failing, so a caller must not use out after false.
bool ParseNumber(const std::string& s, float& out) {
  const char* b = s.data();
  const char* end = b + s.size();
  auto [stop, ec] = std::from_chars(b, end, out);
  return !s.empty() && ec == std::errc() && stop == end && std::isfinite(out);
}

// Null without a facade or a main player, as in a menu scene, so a command has to test the result
// before using it.
game::PlayerInfo* Player() {
  game::GameFacade* f = game::GameFacade::Instance();
  return f ? f->MainPlayer.get() : nullptr;
}

// The attack button held for a while, then let go (the console's "fire"). Counts real time, so a
// paused game still lets go when asked.
class AttackHold : public engine::Component {
 public:
  float left = 0.0f;
  // With left at 1 and frames of 0.25 s, the fourth call brings it to 0 and lets go. The component
  // then removes itself, and the next "fire" adds a new one.
  void Update() override {
    left -= engine::Time::unscaledDeltaTime();
    if (left > 0.0f) return;
    if (auto* p = gameObject()->GetComponent<game::PlayerInfo>()) p->StopAttack();
    scene()->Destroy(this);
  }
};

// The pickups placed on the city's markers, once per scene.
class PickupPlacer : public engine::EngineModule {
 public:
  explicit PickupPlacer(engine::Engine& e) : engine_(e) {}
  // A repeated call for the same scene does no harm: PlacePickups skips markers that already hold
  // a pickup.
  void SceneChanged() override { CombatContent::PlacePickups(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

// The fist is tested by its own enumerator, so it is accepted even when its value lies outside 0
// to 23.
bool IsHandHeldType(int t) { return (t >= 0 && t <= 23) || t == static_cast<int>(WT::拳头); }

Result Give(const std::vector<std::string>& a) {
  const std::string usage = "usage: give <weapon type name | all> [ammo] (ammo: cartridges added to the reserve)";
  if (a.empty() || a.size() > 2) return {false, usage};
  float ammo = 0.0f;
  // ParseNumber has to come first, so the range tests see a parsed value. The limit of a million
  // keeps the later cast to int exact, as a float holds whole numbers exactly up to 16777216.
  if (a.size() == 2 && (!ParseNumber(a[1], ammo) || ammo < 0.0f || ammo != std::floor(ammo) || ammo > 1e6f))
    return {false, "give: '" + a[1] + "' is not a whole number of cartridges from 0 to 1000000"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "give: there is no player in this scene"};
  std::vector<WT> types;
  if (a[0] == "all") {
    for (int t = 0; t < AnimatorStates::kWeaponTypeCount; ++t)
      if (IsHandHeldType(t)) types.push_back(static_cast<WT>(t));
  } else {
    for (int t = 0; t < AnimatorStates::kWeaponTypeCount; ++t)
      if (AnimatorStates::Name(static_cast<WT>(t)) == a[0]) types.push_back(static_cast<WT>(t));
    if (types.empty() || !IsHandHeldType(static_cast<int>(types.front())))
      return {false, "give: '" + a[0] + "' is not a hand-held weapon type (格洛克手枪 ... 斧, 拳头, or all)"};
  }
  std::string given;
  for (WT t : types) {
    // A type that yields no weapon is skipped and left out of the answer; if none is left, the
    // command reports failure below.
    game::WeaponBase* w = p->AddUseWeapon(t);
    if (!w) continue;
    if (!w->nearAttack) w->maxButtle += static_cast<int>(ammo);
    given += (given.empty() ? "" : ", ") + std::string(AnimatorStates::Name(t));
  }
  // Saved as a purchase saves it, with the ammunition given.
  p->SaveWeapon();
  if (given.empty()) return {false, "give: the player carries no " + a[0]};
  game::WeaponBase* now = p->NowWeapon.get();
  if (a[0] != "all")
    // The weapon given is the one in hand, as the shop's purchase leaves it.
    for (size_t i = 0; i < p->useWeapons.size(); ++i)
      if (p->useWeapons[i] && p->useWeapons[i]->weaponType == types.front() && p->useWeapons[i].get() != now) {
        // Set one short of the wanted slot, relying on ChangeWeapon to step forward onto it: slot
        // 3 needs 2, and slot 0 needs -1.
        p->weaponIndex = static_cast<int>(i) - 1;
        p->ChangeWeapon();
        break;
      }
  return {true, "gave " + given};
}

Result Fire(const std::vector<std::string>& a) {
  float seconds = 1.0f;
  if (a.size() > 1 || (a.size() == 1 && (!ParseNumber(a[0], seconds) || seconds <= 0.0f || seconds > 3600.0f)))
    return {false, "usage: fire [seconds] (holds the attack button, more than 0 and at most 3600 s; default 1)"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "fire: there is no player in this scene"};
  // One timer is reused, so a second "fire" restarts the count. Two timers would let the earlier
  // one release the button too soon.
  AttackHold* hold = p->gameObject()->GetComponent<AttackHold>();
  if (!hold) hold = p->gameObject()->AddComponent<AttackHold>();
  hold->left = seconds;
  p->OnReadyAttack();
  game::WeaponBase* w = p->NowWeapon.get();
  return {true, "firing " + (w ? std::string(AnimatorStates::Name(w->weaponType)) : std::string("nothing")) + " for " +
                    game::UserData::FormatNumber(seconds) + " s"};
}

Result Aim(const std::vector<std::string>& a) {
  glm::vec3 at(0.0f);
  if (a.size() != 3 || !ParseNumber(a[0], at.x) || !ParseNumber(a[1], at.y) || !ParseNumber(a[2], at.z))
    return {false, "usage: aim <x y z> (the player and the camera turn to that point)"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "aim: there is no player in this scene"};
  engine::Transform* t = p->transform();
  const glm::vec3 from = t->position() + glm::vec3(0.0f, 1.35f, 0.0f);
  const glm::vec3 d = at - from;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // Both distances must be near zero to be refused. A point straight overhead passes: atan2(0, 0)
  // gives yaw 0 and the pitch comes out as -90.
  if (flat < 1e-3f && std::abs(d.y) < 1e-3f) return {false, "aim: the point is where the player stands"};
  const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
  // Looking up is negative: a point 2 m ahead and 2 m above the eye gives -45. Yaw is 0 along +z
  // and 90 along +x.
  const float pitch = -std::atan2(d.y, flat) * engine::Mathf::Rad2Deg;
  game::AIController::SetFacing(p, engine::Mathf::Euler(0.0f, yaw, 0.0f));
  if (game::PlayerController* pc = p->PlayerC.get()) {
    pc->cameraTargetPitch = pitch;
    pc->FaceCamera(yaw);
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "aiming at (%.2f, %.2f, %.2f): yaw %.1f, pitch %.1f", at.x, at.y, at.z, yaw, pitch);
  return {true, buf};
}

}  // namespace

int CombatContent::PlacePickups(engine::Scene& s) {
  engine::Engine* e = engine::Engine::Current();
  engine::SceneObject* markers = s.Find("Pickups");
  if (!e || !markers) return 0;
  int placed = 0, ammoKind = 0;
  // A copy: the pickups are added under the markers while walking them.
  const std::vector<engine::Transform*> children = markers->transform()->children();
  for (engine::Transform* m : children) {
    const std::string& name = m->gameObject()->name;
    std::string key;
    if (name.rfind("pickup_Money", 0) == 0) key = game::ResoucePool::Money;
    else if (name.rfind("pickup_Healthpack", 0) == 0) key = game::ResoucePool::Healthpack;
    else if (name.rfind("pickup_Bullets", 0) == 0) key = game::ResoucePool::Bullets;
    // The child named "Pickup" marks a marker as filled, so a second pass places nothing there and
    // the returned number counts new pickups alone.
    if (key.empty() || m->Find("Pickup")) continue;
    // The marker's zone is centred half a metre up; the pickup stands on the ground below it.
    const glm::vec3 at = m->position() - glm::vec3(0.0f, 0.5f, 0.0f);
    engine::SceneObject* o = e->Instantiate(game::ResoucePool::PREFIX_PREFAB + key, at, engine::Mathf::Identity());
    if (!o) continue;
    o->name = "Pickup";
    o->transform()->SetParent(m, true);
    if (auto* prop = o->GetComponent<game::Prop>()) {
      prop->IsRefresh = true;
      if (key == game::ResoucePool::Bullets) {
        // The placed ammunition goes round the guns, from the pistols to the Gatling.
        prop->propType = static_cast<AnimatorStates::PropType>(2 + ammoKind % 17);
        ++ammoKind;
      }
    }
    ++placed;
  }
  return placed;
}

nlohmann::json CombatContent::DumpCombat() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Scene& s = e->scene();
  nlohmann::json projectiles = nlohmann::json::array();
  for (game::Buttle* b : s.FindObjectsOfType<game::Buttle>())
    if (b->inFlight())
      projectiles.push_back({{"kind", b->gameObject()->name},
                             {"weapon", b->weaponDetail.weaponName},
                             {"position", Vec(b->transform()->position())}});
  nlohmann::json beams = nlohmann::json::array();
  for (game::Beam* b : s.FindObjectsOfType<game::Beam>()) {
    // A beam without a start object is still listed, with the origin as its start.
    engine::SceneObject* from = b->start.get();
    beams.push_back({{"start", Vec(from ? from->transform()->position() : glm::vec3(0.0f))}, {"target", Vec(b->target)}});
  }
  nlohmann::json pickups = nlohmann::json::array();
  for (game::Prop* p : s.FindObjectsOfType<game::Prop>())
    pickups.push_back({{"kind", std::string(AnimatorStates::Name(p->propType))},
                       {"position", Vec(p->transform()->position())},
                       {"placed", p->IsRefresh},
                       {"available", p->available()}});
  nlohmann::json hits = nlohmann::json::array();
  for (const game::CombatLog::Hit& h : game::CombatLog::hits())
    hits.push_back({{"attacker", h.attacker}, {"victim", h.victim}, {"weapon", h.weapon}, {"damage", h.damage},
                    {"killed", h.killed}});
  nlohmann::json blasts = nlohmann::json::array();
  for (const game::CombatLog::Blast& b : game::CombatLog::blasts())
    blasts.push_back({{"weapon", b.weapon}, {"position", Vec(b.position)}});
  nlohmann::json texts = nlohmann::json::array();
  for (const game::CombatLog::Text& t : game::CombatLog::texts())
    texts.push_back({{"text", t.text}, {"position", Vec(t.position)}});
  return {{"projectiles", projectiles}, {"beams", beams},        {"pickups", pickups},
          {"hits", hits},               {"hitCount", game::CombatLog::totalHits()},
          {"blasts", blasts},           {"blastCount", game::CombatLog::totalBlasts()},
          {"texts", texts}};
}

void CombatContent::Register(engine::Engine& e) {
  CombatTemplates::Register(e);
  e.RegisterDumpSection("combat", [] { return DumpCombat(); });
  if (!e.GetModule<PickupPlacer>()) e.AddModule<PickupPlacer>(e);
  engine::Console& c = e.console();
  // "give" stands for the three commands: if it is there, a repeated Register leaves the console
  // as it is.
  if (c.Has("give")) return;
  c.Register("give", "give <weapon type name | all> [ammo]: the player owns that weapon (or every hand-held one), "
             "saved as a purchase, with ammo more cartridges in reserve", engine::Console::Args{1, 2}, Give);
  c.Register("fire", "fire [seconds]: holds the attack button that long (default 1 s)", engine::Console::Args{0, 1},
             Fire);
  c.Register("aim", "aim <x y z>: the player and the camera turn to that point", engine::Console::Args{3, 3}, Aim);
}

}  // namespace content
