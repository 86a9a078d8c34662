/*
 * Brings the player into a newly built scene, reports the player and the computer roles in the
 * dump, and adds console commands that act on them. After a scene change PlayerArrival calls
 * SpawnPlayer, which stores the new player in the facade's MainPlayer; the commands and DumpPlayer
 * look it up there when they run, so they must cope with there being none. Spawn and Crowd take
 * computer roles from the facade's pool, place them and then initialise them. A refused command
 * returns false with a message saying why.
 */
#include "content/character/CharacterContent.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "content/character/CharacterTemplate.h"
#include "content/vehicles/VehicleContent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/combat/Weapon.h"
#include "game/core/AudioManager.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/touch/ScrollCircle.h"

namespace content {

namespace {

// After any scene is built: the player arrives where the scene's designer put its start marker.
class PlayerArrival : public engine::EngineModule {
 public:
  explicit PlayerArrival(engine::Engine& e) : engine_(e) {}
  // The scene is asked for at the moment of the change, since a stored one would be the old scene.
  // No filter is needed here: SpawnPlayer does nothing in a scene without a start marker.
  void SceneChanged() override { CharacterContent::SpawnPlayer(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

nlohmann::json Vec(const glm::vec3& v) {
  // Three decimals keep dumps readable: 1.23456 becomes 1.235. The division is done in double
  // because a float result would show stray digits once widened for the JSON.
  auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

// The player's action buttons from the console, for scripted runs before the buttons exist on
// screen: the same operations the buttons call.
engine::Console::Result Act(const std::vector<std::string>& args) {
  const std::string usage = "usage: act <jump|sprint|ability|attack|stopattack|fly|climb N|descend N> (N from 0 to 3)";
  if (args.empty()) return {false, usage};
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = f ? f->MainPlayer.get() : nullptr;
  if (!p) return {false, "act: there is no player in this scene"};
  const std::string& a = args[0];
  if (a == "climb" || a == "descend") {
    char* end = nullptr;
    // The -1 stands for a missing number and lies outside the allowed range.
    const float n = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : -1.0f;
    // The count is tested first, because end is only set when there was a number to parse. Text
    // such as "2x" is refused as end stops at the x, and the negated range test also refuses
    // "nan", for which both comparisons are false.
    if (args.size() != 2 || end == args[1].c_str() || *end != '\0' || !(n >= 0.0f && n <= 3.0f))
      return {false, "act " + a + ": give a number from 0 to 3 (" + usage + ")"};
    (a == "climb" ? p->upForce : p->downForce) = n;
    return {true, a + " " + args[1]};
  }
  // From here on the actions take no number, so "jump 2" is refused rather than run with the 2
  // ignored.
  if (args.size() != 1) return {false, usage};
  if (a == "jump") {
    p->OnJump();
  } else if (a == "sprint") {
    p->OnSprint();
  } else if (a == "ability") {
    p->OnAbility();
  } else if (a == "attack") {
    p->OnReadyAttack();
  } else if (a == "stopattack") {
    p->StopAttack();
  } else if (a == "fly") {
    p->OnFly(nullptr);
    // The flag is read after the call, so the answer tells the state reached.
    return {true, p->Fly ? "flying" : "on foot"};
  } else {
    return {false, "act: no action '" + a + "' (" + usage + ")"};
  }
  return {true, a};
}

using Result = engine::Console::Result;

// A whole, finite number (and not below min).
bool ParseNumber(const std::string& s, float& out, float min) {
  const char* b = s.data();
  const char* end = b + s.size();
  // from_chars ignores the locale and skips no leading spaces. It stops at the first character
  // that does not fit, so "3m" fails the stop test, and it accepts "inf" and "nan", which isfinite
  // then refuses. On failure out may already have been written, so callers use it only after true.
  auto [stop, ec] = std::from_chars(b, end, out);
  return !s.empty() && ec == std::errc() && stop == end && std::isfinite(out) && out >= min;
}

std::string Pos(const glm::vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

game::PlayerInfo* Player() {
  game::GameFacade* f = game::GameFacade::Instance();
  return f ? f->MainPlayer.get() : nullptr;
}

// The pool fields of the seven colour groups' characters, by field name.
struct RoleField {
  const char* field;
  game::AnimatorStates::RoleType type;
};
// Spawn and Crowd read this table for their lookups and their usage texts, and Crowd also takes
// its turns in this order, so a new row reaches both.
constexpr RoleField kRoleFields[] = {
    {"redRole", game::AnimatorStates::RoleType::红色_乡下人},  {"blueRole", game::AnimatorStates::RoleType::蓝色_警察},
    {"yellowRole", game::AnimatorStates::RoleType::黄色_歹徒}, {"greenRole", game::AnimatorStates::RoleType::绿色_军人},
    {"grayRole", game::AnimatorStates::RoleType::灰色_平民},   {"purpleRole", game::AnimatorStates::RoleType::紫色_匪徒},
    {"blackRole", game::AnimatorStates::RoleType::黑色_黑手党},
};

// Living computer roles of the scene.
std::vector<game::PlayerInfo*> ComputerRoles(engine::Scene& s) {
  // Plain pointers, meant for use within one command and not to be kept across frames.
  std::vector<game::PlayerInfo*> out;
  for (game::PlayerInfo* r : s.FindObjectsOfType<game::PlayerInfo>())
    if (!r->mainRole && !r->DeaDying) out.push_back(r);
  return out;
}

Result Hurt(const std::vector<std::string>& a) {
  float n = 0.0f;
  if (a.size() != 1 || !ParseNumber(a[0], n, 0.0f))
    return {false, "usage: hurt N (damage to the player, a number of 0 or more)"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "hurt: there is no player in this scene"};
  // A null attacker marks damage from no one. The reply reads hp and the death flag afterwards, so
  // it shows what the hit really did.
  p->VerdictDead(nullptr, n);
  return {true, "player hp " + game::UserData::FormatNumber(p->hp) + (p->DeaDying ? " (dead)" : "")};
}

// A living player back to full health: long scripted runs among armed roles stay on their subject.
Result Heal(const std::vector<std::string>&) {
  game::PlayerInfo* p = Player();
  if (!p) return {false, "heal: there is no player in this scene"};
  // Only hp is restored below, so a dead player would get health back and still be flagged as
  // dead.
  if (p->DeaDying) return {false, "heal: the player is dead"};
  p->hp = p->maxHp;
  return {true, "player hp " + game::UserData::FormatNumber(p->hp)};
}

Result Spawn(const std::vector<std::string>& a) {
  std::string names;
  for (const RoleField& r : kRoleFields) names += std::string(names.empty() ? "" : ", ") + r.field;
  const std::string usage = "usage: spawn <" + names + "> [metres ahead]";
  if (a.empty() || a.size() > 2) return {false, usage};
  const RoleField* field = nullptr;
  for (const RoleField& r : kRoleFields)
    if (a[0] == r.field) field = &r;
  if (!field) return {false, "spawn: '" + a[0] + "' is not a character of the pool (" + names + ")"};
  float ahead = 3.0f;
  if (a.size() == 2 && !ParseNumber(a[1], ahead, 0.0f))
    return {false, "spawn: '" + a[1] + "' is not a distance in metres (0 or more)"};
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = Player();
  if (!f || !p) return {false, "spawn: there is no player in this scene to spawn in front of"};
  // The pool hands out a whole object, while PlayerInfo may sit on a child of it. An object
  // without one goes back to the pool, or it would stay taken with nobody using it.
  engine::SceneObject* root = f->GetGameObject(game::ResoucePool::RoleTemplateKey(field->type));
  auto* role = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
  if (!role) {
    if (root) f->SetGameObject(root);
    return {false, "spawn: the pool has no " + std::string(field->field) + " to give"};
  }
  engine::Transform* pt = p->transform();
  glm::vec3 fwd = pt->forward();
  // Flattened and normalised again, so the distance is measured along the ground: a forward of
  // (0.6, 0.8, 0) becomes (1, 0, 0), and 3 metres ahead is 3 metres in x, not 1.8. Looking
  // straight up or down leaves no direction, and +Z is used.
  fwd.y = 0.0f;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 at = pt->position() + fwd * ahead;
  engine::RaycastHit ground;
  // The ray starts 3 m above the player's height and is 10 m long, so it finds ground down to 7 m
  // below. If it hits nothing the role stays at the player's height.
  if (engine::Physics::Raycast(at + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground, 10.0f,
                               game::AnimatorStates::Getdefault_layer()))
    at = ground.point;
  // Facing the player.
  root->transform()->SetPositionAndRotation(at, engine::Mathf::LookRotation(-fwd));
  // Init follows the placement, so a position it reads is already the final one.
  role->Init();
  return {true, "spawned " + std::string(field->field) + " at " + Pos(at)};
}

// N computer roles of one group (or every group in turn) on square rings two metres apart around
// the player, set up as a spawner sets them up and left idle: what the frame costs with a crowd.
Result Crowd(const std::vector<std::string>& a) {
  constexpr int kMaxCrowd = 500;
  std::string names;
  for (const RoleField& r : kRoleFields) names += std::string(names.empty() ? "" : ", ") + r.field;
  float count = 0.0f;
  // The count is parsed as a number and must equal its own floor: "20" passes, "2.5" does not. The
  // upper limit is tested here because ParseNumber only knows a lower one.
  if (a.empty() || a.size() > 2 || !ParseNumber(a[0], count, 1.0f) || count > kMaxCrowd ||
      count != std::floor(count))
    return {false, "usage: crowd N [group], N a whole number from 1 to " + std::to_string(kMaxCrowd) +
                       ", group one of " + names};
  // Null means every group in turn.
  const RoleField* only = nullptr;
  if (a.size() == 2) {
    for (const RoleField& r : kRoleFields)
      if (a[1] == r.field) only = &r;
    if (!only) return {false, "crowd: '" + a[1] + "' is not a character of the pool (" + names + ")"};
  }
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = Player();
  if (!f || !p) return {false, "crowd: there is no player in this scene to gather a crowd around"};
  const int n = static_cast<int>(count);
  const glm::vec3 centre = p->transform()->position();
  int placed = 0;
  // Sixteen places a ring, the first ring two metres clear of the player.
  for (int i = 0, slot = 0; i < n; ++slot) {
    // Slots 0 to 15 fill ring 1, 16 to 31 ring 2, and so on; the 500th role stands on ring 32, 64
    // m out. Within a ring k / 4 picks the side of the square and k % 4 the place along it.
    const int ring = 1 + slot / 16, k = slot % 16;
    const float side = static_cast<float>(ring) * 2.0f;
    glm::vec3 at = centre;
    const float t = -side + static_cast<float>(k % 4) * side * 0.5f;
    // Each side starts at a corner and stops one step short of the next, so no corner is used
    // twice. On ring 1 t runs -2, -1, 0, 1: the first side holds x from -2 to 1 at z = 2, and the
    // second starts at (2, 2). The step grows with the ring, 1 m on the first and 2 m on the
    // second.
    switch (k / 4) {
      case 0: at += glm::vec3(t, 0.0f, side); break;
      case 1: at += glm::vec3(side, 0.0f, -t); break;
      case 2: at += glm::vec3(-t, 0.0f, -side); break;
      default: at += glm::vec3(-side, 0.0f, t); break;
    }
    const RoleField& field = only ? *only : kRoleFields[static_cast<size_t>(i) % std::size(kRoleFields)];
    // Counted before the pool is asked, so a failed take uses up one of the n tries. Counting only
    // placed roles would loop for ever on an empty pool.
    ++i;
    engine::SceneObject* root = f->GetGameObject(game::ResoucePool::RoleTemplateKey(field.type));
    auto* role = root ? root->GetComponentInChildren<game::PlayerInfo>() : nullptr;
    if (!role) {
      if (root) f->SetGameObject(root);
      continue;
    }
    engine::RaycastHit ground;
    if (engine::Physics::Raycast(at + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), ground, 10.0f,
                                 game::AnimatorStates::Getdefault_layer()))
      at = ground.point;
    // The height is left out so that a role on higher or lower ground still stands upright.
    const glm::vec3 toPlayer(centre.x - at.x, 0.0f, centre.z - at.z);
    root->transform()->SetPositionAndRotation(at, engine::Mathf::LookRotation(toPlayer));
    role->Init();
    role->AIOff = true;  // idle: no brain moves it
    ++placed;
  }
  // This can be fewer than asked for when the pool had no role to give.
  return {true, "placed " + std::to_string(placed) + " computer role" + (placed == 1 ? "" : "s") + " around the player"};
}

Result Kill(const std::vector<std::string>& a) {
  if (a.size() != 1 || (a[0] != "nearest" && a[0] != "all")) return {false, "usage: kill <nearest|all>"};
  engine::Engine* e = engine::Engine::Current();
  game::PlayerInfo* p = Player();
  if (!e || !p) return {false, "kill: there is no player in this scene to kill by"};
  std::vector<game::PlayerInfo*> roles = ComputerRoles(e->scene());
  if (roles.empty()) return {true, "kill: no computer role is alive"};
  if (a[0] == "nearest") {
    // The distance includes height, and of two equally near roles the one found first is kept.
    const glm::vec3 at = p->transform()->position();
    game::PlayerInfo* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (game::PlayerInfo* r : roles) {
      float d = glm::distance(r->transform()->position(), at);
      if (d < best) {
        best = d;
        nearest = r;
      }
    }
    roles = {nearest};
  }
  // The Ref is read again for every victim, so if the player should go away during the loop the
  // later calls get null and not a stale pointer.
  engine::Ref<game::PlayerInfo> by(p);
  int killed = 0;
  for (game::PlayerInfo* r : roles) {
    // The damage is the role's own remaining hp. Only roles flagged as dying afterwards are
    // counted, so the reply gives actual deaths and not attempts.
    r->VerdictDead(by.get(), r->hp);
    killed += r->DeaDying ? 1 : 0;
  }
  return {true, "killed " + std::to_string(killed) + " computer role" + (killed == 1 ? "" : "s")};
}

Result Knock(const std::vector<std::string>& a) {
  float force = 0.0f;
  if (a.size() != 1 || !ParseNumber(a[0], force, 0.0f))
    return {false, "usage: knock N (a knock-back of force N on the player from 1 m behind)"};
  game::PlayerInfo* p = Player();
  if (!p) return {false, "knock: there is no player in this scene"};
  engine::Transform* t = p->transform();
  // forward has length 1, so subtracting it gives the point 1 m behind the player.
  p->Hit(force, t->position() - t->forward());
  return {true, "knocked the player with " + game::UserData::FormatNumber(force)};
}

}  // namespace

void CharacterContent::Register(engine::Engine& e) {
  // SpawnPlayer instantiates the player by the template's path, so the templates are registered
  // along with the rest.
  CharacterTemplate::Register(e);
  e.RegisterDumpSection("player", [] { return DumpPlayer(); });
  e.RegisterDumpSection("roles", [] { return DumpRoles(); });
  e.console().Register("act", "act <jump|sprint|ability|attack|stopattack|fly|climb N|descend N>: the player's action buttons",
                       engine::Console::Args{1, 2}, [](const std::vector<std::string>& args) { return Act(args); });
  // The check keeps a second Register from adding another module, which would try to spawn the
  // player twice per scene.
  if (!e.GetModule<PlayerArrival>()) e.AddModule<PlayerArrival>(e);
  engine::Console& c = e.console();
  // These six commands are registered together, so finding "hurt" means the others are there too.
  if (!c.Has("hurt")) {
    c.Register("hurt", "hurt N: N damage to the player, from no one", engine::Console::Args{1, 1}, Hurt);
    c.Register("heal", "heal: the living player back to full health", Heal);
    c.Register("spawn", "spawn <redRole|blueRole|...|blackRole> [metres ahead]: a character from the pool, in front of "
               "the player", engine::Console::Args{1, 2}, Spawn);
    c.Register("crowd", "crowd N [group]: N computer roles (of one group, or every group in turn) standing idle around "
               "the player", engine::Console::Args{1, 2}, Crowd);
    c.Register("kill", "kill <nearest|all>: the player kills the nearest (or every) computer role",
               engine::Console::Args{1, 1}, Kill);
    c.Register("knock", "knock N: a knock-back of force N on the player from 1 m behind", engine::Console::Args{1, 1},
               Knock);
  }
}

game::PlayerInfo* CharacterContent::SpawnPlayer(engine::Scene& s) {
  engine::SceneObject* start = s.Find("PlayerStart");
  game::GameFacade* facade = game::GameFacade::Instance();
  engine::Engine* e = engine::Engine::Current();
  // A missing marker means a scene without a player, and an existing MainPlayer prevents a second
  // one. A missing facade does not stop the spawn; the player is then just not recorded in it.
  if (!start || !e || (facade && facade->MainPlayer)) return nullptr;

  engine::SceneObject* player =
      e->Instantiate(CharacterTemplate::kPlayerPath, start->transform()->position(), start->transform()->rotation());
  auto* info = player ? player->GetComponentInChildren<game::PlayerInfo>() : nullptr;
  if (!info) return nullptr;

  // The rig carries the scene's camera; a scene without one gets its own.
  engine::SceneObject* rig = s.CreateObject("PlayerFollowCamera");
  // The camera starts pitched 15 degrees down and turned the way the marker faces, so the first
  // view looks along the player's own direction.
  rig->transform()->SetRotation(engine::Mathf::Euler(15.0f, start->transform()->eulerAngles().y, 0.0f));
  auto* framing = rig->AddComponent<game::CameraFraming>();
  framing->CameraDistance = 5.0f;
  auto* follow = rig->AddComponent<game::FollowCameraRig>();
  engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    engine::SceneObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
  }
  follow->camera = cam->gameObject();

  if (facade) {
    // The player, rig and framing are stored before ChangeCamera runs, so the facade already knows
    // all three when it switches to the player.
    facade->MainPlayer = info;
    facade->VirtualCamera = rig;
    facade->ct = framing;
    facade->ChangeCamera(info);
  }
  return info;
}

nlohmann::json CharacterContent::DumpRoles() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  nlohmann::json byGroup = nlohmann::json::object();
  int alive = 0, dead = 0;
  for (game::PlayerInfo* r : e->scene().FindObjectsOfType<game::PlayerInfo>()) {
    if (r->mainRole) continue;
    if (r->DeaDying) {
      ++dead;
      continue;
    }
    ++alive;
    const std::string group(game::AnimatorStates::Name(r->roleType));
    // A group's entry appears with its first living role, so groups with nobody alive are absent
    // and the entries add up to "alive".
    byGroup[group] = byGroup.value(group, 0) + 1;
  }
  return {{"alive", alive}, {"dead", dead}, {"byGroup", byGroup}};
}

nlohmann::json CharacterContent::DumpPlayer() {
  game::GameFacade* f = game::GameFacade::Instance();
  game::PlayerInfo* p = f ? f->MainPlayer.get() : nullptr;
  // Without a player the section is null; with one, missing parts are filled with zero, false or
  // empty text so the keys below stay the same.
  if (!p) return nullptr;
  nlohmann::json j;
  j["position"] = Vec(p->transform()->position());
  engine::Rigidbody* body = p->Rgbody.get();
  j["velocity"] = Vec(body ? body->velocity() : glm::vec3(0.0f));
  game::PlayerController* pc = p->PlayerC.get();
  j["onGround"] = pc ? pc->onGround() : false;
  std::string state;
  if (engine::Animator* a = p->Anim.get()) {
    // Layer 0 is the base layer, so this names the body's state and not the upper body's attack
    // stance.
    engine::AnimatorStateInfo si = a->GetCurrentAnimatorStateInfo(0);
    if (si.valid()) state = si.name();
  }
  j["state"] = state;
  j["flying"] = p->Fly;
  // The follow camera's orientation in degrees (pitch positive looking down).
  j["cameraYaw"] = pc ? pc->cameraTargetYaw : 0.0f;
  j["cameraPitch"] = pc ? pc->cameraTargetPitch : 0.0f;
  j["animState"] = state;
  j["hp"] = p->hp;
  j["maxHp"] = p->maxHp;
  j["power"] = p->power;
  j["dead"] = p->DeaDying;
  j["hitfar"] = p->hitfar;
  j["up"] = p->up;
  game::WeaponBase* now = p->NowWeapon.get();
  j["weapon"] = now ? std::string(game::AnimatorStates::Name(now->weaponType)) : std::string();
  // The cast gives null for no weapon and for one that is not a game::Weapon; the magazine then
  // reads 0, while the reserve comes from the base class.
  auto* gun = dynamic_cast<game::Weapon*>(now);
  j["magazine"] = gun ? gun->nowButtle : 0;
  j["reserve"] = now ? now->maxButtle : 0;
  nlohmann::json owned = nlohmann::json::array();
  // Empty slots are skipped, so a place in this list is not a slot number.
  for (const auto& w : p->useWeapons)
    if (w) owned.push_back(std::string(game::AnimatorStates::Name(w->weaponType)));
  j["owned"] = owned;
  // The seat's values are written into the same object, beside the keys above.
  VehicleContent::DumpPlayerSeat(*p, j);
  return j;
}

}  // namespace content
