/*
 * Doubles for a weapon, a gunner, a brain and a car append a short text to a shared CallLog as
 * their methods are called, so a test can compare the order of calls across objects. The log is
 * borrowed through a raw pointer and must outlive the doubles. While the pointer is null nothing
 * is recorded, yet the other effects, such as attackEnemy or navTarget, still take place. The
 * facade subclass keeps plain counters and does not use the log.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "game/character/AIControllerBase.h"
#include "support/QuietCar.h"
#include "game/character/PlayerInfo.h"
#include "game/character/RoleAIBase.h"
#include "game/character/WeaponBase.h"
#include "game/facade/GameFacade.h"

// Stand-ins for what sits above the role in the game's stack (weapons, the gunner, the brain,
// vehicles, the HUD): each records, in one shared log, what the role asks of it.
namespace rolefakes {

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string c) { calls.push_back(std::move(c)); }
  // Matches whole entries. A weapon on an object named AK47 logs "AK47.EnterAttack", so counting
  // "EnterAttack" gives 0.
  int Count(const std::string& c) const {
    int n = 0;
    for (const std::string& x : calls) n += x == c;
    return n;
  }
};

class FakeWeapon : public game::WeaponBase {
 public:
  CallLog* log = nullptr;
  // TestButtle returns this unchanged, so a test sets it before the role asks.
  bool cannotFire = false;
  void Init(game::PlayerInfo*) override { Note("Init"); }
  bool TestButtle() override {
    Note("TestButtle");
    return cannotFire;
  }
  void OffAttack(bool off) override { Note(off ? "OffAttack(true)" : "OffAttack(false)"); }
  void EnterAttack() override { Note("EnterAttack"); }
  void OnRangedWeapon() override { Note("OnRangedWeapon"); }
  void OneEnemy() override { Note("OneEnemy"); }

 private:
  // The object's name goes in front so that two weapons sharing a log can be told apart.
  void Note(const char* c) {
    if (log) log->Add(gameObject()->name + "." + c);
  }
};

class FakeGunner : public game::AIControllerBase {
 public:
  CallLog* log = nullptr;
  void OnUpdate() override {}
  void Init(game::PlayerInfo*) override {}
  void CloseAi() override {}
  void SetSearchEnemy() override {
    attackEnemy = true;
    if (log) log->Add("SetSearchEnemy");
  }
};

class FakeBrain : public game::RoleAIBase {
 public:
  CallLog* log = nullptr;
  glm::vec3 navTarget{0.0f};
  bool navRun = false;
  // Kept but not run here: a test calls them itself to end the walk at the moment it chooses. A
  // second SetNav replaces both without calling the first pair.
  std::function<void()> act, back;
  void ResetRoleAi() override {}
  void CloseAi() override {}
  void CallAround(game::PlayerInfo*) override {}
  void SetNav(const glm::vec3& mTarget, bool run, std::function<void()> a, std::function<void()> b) override {
    navTarget = mTarget;
    navRun = run;
    moveTarget = mTarget;
    act = std::move(a);
    back = std::move(b);
    if (log) log->Add("SetNav");
  }
};

class FakeCar : public QuietCar {
 public:
  CallLog* log = nullptr;
  // Starts as Normal, so reading Normal does not prove that GetOutCar ran; the log entry does.
  game::AnimatorStates::DownCarState thrownWith = game::AnimatorStates::DownCarState::Normal;
  void RoleDownCar() override {
    if (log) log->Add("RoleDownCar");
  }
  void GetOutCar(game::AnimatorStates::DownCarState downCar) override {
    thrownWith = downCar;
    if (log) log->Add("GetOutCar");
  }
  // The two texts are separate entries: counting "UpCarOpenDoor" leaves out the calls made with
  // the car's forceRole.
  void UpCarOpenDoor(game::PlayerInfo* p) override {
    if (log) log->Add(p == forceRole.get() ? "UpCarOpenDoor(forceRole)" : "UpCarOpenDoor");
  }

  // A car at `at` facing +Z with its door spot on the left, its seat and its control points.
  static FakeCar* Make(engine::Scene& s, glm::vec3 at, CallLog* log) {
    engine::SceneObject* o = s.CreateObject("Car");
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<FakeCar>();
    c->log = log;
    // Points are children of the car, so their offsets are local: for an unturned car at (10, 0,
    // 0) the door spot is at (8.5, 0, 0).
    auto point = [&](const char* name, glm::vec3 local) {
      engine::SceneObject* p = s.CreateObject(name, o);
      p->transform()->SetLocalPosition(local);
      return p;
    };
    c->readyUpCarPos = point("readyUpCarPos", {-1.5f, 0.0f, 0.0f});
    c->sit = point("sit", {-0.4f, 0.9f, 0.0f});
    c->leftHand = point("leftHand", {-0.6f, 1.1f, 0.5f});
    c->rightHand = point("rightHand", {-0.2f, 1.1f, 0.5f});
    c->foot1 = point("foot1", {-0.55f, 0.3f, 0.8f});
    c->foot2 = point("foot2", {-0.25f, 0.3f, 0.8f});
    return c;
  }
};

// The game's facade, counting the HUD operations the role asks for.
class CountingFacade : public game::GameFacade {
 public:
  int refreshButtle = 0;
  int releaseFlyButton = 0;
  void RefreshButtle() override { ++refreshButtle; }
  void ReleaseFlyButton() override { ++releaseFlyButton; }
};

}  // namespace rolefakes
