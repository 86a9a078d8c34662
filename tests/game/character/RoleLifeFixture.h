/*
 * Each test gets its own engine, stepped by hand at 30 frames a second, with a floor whose top is
 * at height zero, a respawn marker and a facade that records death panels and task kills. Roles
 * come in two ways: MakeRole builds one and lets a frame set it up, while Borrowed takes one from
 * the facade's pool and calls Init itself. Values that set-up reads must therefore be in place
 * before that frame or that call. Preferences, log and the shared facade and SDK state are cleared
 * before and after each test, so nothing leaks from one to the next.
 */
#pragma once
// The role's life without the game's content: a headless engine with physics, a recording facade
// and roles made the way the templates make them (a root the pool lends, the role below it), with
// weapons, brains, vehicles and pickups that note what the role asks of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/QuietCar.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/character/PropBase.h"
#include "game/character/RoleAIBase.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/core/WeaponCatalogue.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"

namespace rolelife {

using game::AnimatorStates;
using game::PlayerInfo;
using RT = AnimatorStates::RoleType;
using WT = AnimatorStates::WeaponType;

// The menus' death panel and the mission givers, as calls noted.
class RecordingFacade : public game::GameFacade {
 public:
  int deadPanels = 0;
  std::vector<std::pair<std::string, RT>> taskKills;
  void ShowDeadPanle() override { ++deadPanels; }
  void TaskContinue2(const std::string& title, RT rType) override { taskKills.emplace_back(title, rType); }
};

class FakeWeapon : public game::WeaponBase {
 public:
  int inits = 0;
  PlayerInfo* wielder = nullptr;
  // The name is derived from weaponType, so the type must be set before this runs; AddWeapon sets
  // it straight after adding the component. The saved weapons list in the tests is spelled with
  // these names.
  void Init(PlayerInfo* p) override {
    ++inits;
    wielder = p;
    weaponName = std::string(AnimatorStates::Name(weaponType));
    weaponDetail.weaponName = weaponName;
  }
  bool TestButtle() override { return false; }
  void OffAttack(bool) override {}
  void EnterAttack() override {}
  void OnRangedWeapon() override {}
  void OneEnemy() override {}
};

class FakeBrain : public game::RoleAIBase {
 public:
  int resets = 0, closes = 0;
  // One entry per call, in call order, so both the number of alarms and their target can be
  // checked.
  std::vector<PlayerInfo*> calledAgainst;
  void ResetRoleAi() override { ++resets; }
  void CloseAi() override { ++closes; }
  void CallAround(PlayerInfo* enemy) override { calledAgainst.push_back(enemy); }
  // Drops both callbacks, so a walk started through this brain never reports its end.
  void SetNav(const glm::vec3&, bool, std::function<void()>, std::function<void()>) override {}
};

class FakeCar : public QuietCar {
 public:
  int roleDowns = 0;
  void RoleDownCar() override { ++roleDowns; }
  void GetOutCar(AnimatorStates::DownCarState) override {}
  void UpCarOpenDoor(PlayerInfo*) override {}
};

class FakeProp : public game::PropBase {
 public:
  // Totals over the life of a pooled copy: they are not cleared between loans, so a copy dropped
  // twice shows 2.
  int inits = 0, timed = 0;
  void Init() override { ++inits; }
  void ResetTime() override { ++timed; }
};

// Plain pointers to objects the scene owns. They dangle once the root is destroyed, and after a
// return to the pool they may point at a copy that has been lent again.
struct Role {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* obj = nullptr;
  PlayerInfo* info = nullptr;
  game::PlayerController* pc = nullptr;
};

// A role as the templates make one: the pooled root, and below it the role with its capsule body,
// locomotion, group and layer.
inline Role BuildRole(engine::Scene& s, RT type, bool player, const std::string& name = "role") {
  Role r;
  engine::Scene::BuildScope scope(s);
  r.root = s.CreateObject(name + " root");
  r.obj = s.CreateObject(name, r.root);
  auto* cap = r.obj->AddComponent<engine::CapsuleCollider>();
  cap->SetRadius(0.3f);
  cap->SetHeight(1.8f);
  // Half of the height, 1.8 / 2 = 0.9, which puts the role's origin at its feet.
  cap->SetCenter({0.0f, 0.9f, 0.0f});
  auto* body = r.obj->AddComponent<engine::Rigidbody>();
  body->SetMass(70.0f);
  body->SetFreezeRotation(true);
  r.info = r.obj->AddComponent<PlayerInfo>();
  r.pc = r.obj->AddComponent<game::PlayerController>();
  // A bit mask: 1u selects layer 0 alone.
  r.pc->groundLayers = 1u;
  r.info->mainRole = player;
  r.info->roleType = type;
  // True for a computer role and false for the player. The tests read false on the player as
  // having its controls back.
  r.info->AIOff = !player;
  // Comes after the role object is created, so that the layer reaches it as well as the root.
  // Objects added later, such as weapons, are not covered by this call.
  r.root->SetLayerRecursively(AnimatorStates::GroupLayer(type));
  return r;
}

class RoleLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    // A fixed seed makes the random drops the same on each run, which the test of drop rates leans
    // on.
    engine::Random::Global().Seed(7);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    // The pool lends civilians and drops pickups that note their set-up.
    engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::grayRole, [](engine::Scene& s) {
      return BuildRole(s, RT::灰色_平民, false, "Civilian").root;
    });
    // The key is captured by value because the template runs after this loop has ended, when a
    // reference to the loop's element would dangle.
    for (const std::string& key : {game::ResoucePool::Bullets, game::ResoucePool::Money})
      engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key, [key](engine::Scene& s) {
        engine::SceneObject* o = s.CreateObject(key);
        o->AddComponent<FakeProp>()->propType = key == game::ResoucePool::Money ? AnimatorStates::PropType::钱
                                                                               : AnimatorStates::PropType::加血包;
        return o;
      });
    // Has to follow ResetAll, which resets the log.
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Scene& s = S();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* floor = s.CreateObject("Floor");
    // The box is 1 m high with its centre at -0.5, so its top lies at y = 0. It reaches 200 m from
    // the origin along x and z, which leaves x = 250 free for the river test.
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    resetPos_ = s.CreateObject("ResetPos");
    resetPos_->transform()->SetPositionAndRotation({20.0f, 0.0f, -5.0f}, engine::Mathf::Euler(0.0f, 90.0f, 0.0f));
    facade_ = s.CreateObject("GameFacade")->AddComponent<RecordingFacade>();
    facade_->ResetPos = resetPos_;
  }
  void TearDown() override {
    // The engine goes first, so whatever its objects do to the shared state while being destroyed
    // is wiped by the reset after it.
    engine_.reset();
    ResetAll();
  }
  static void ResetAll() {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
  }

  engine::Scene& S() { return engine_->scene(); }
  void Frames(int n) { engine_->RunFrames(n); }
  // Adding 0.5 rounds to the nearest frame: 0.8 s gives 24 frames and 19.5 s gives 585.
  void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }

  // A role standing at pos, set up by its first frame.
  Role MakeRole(RT type, bool player, glm::vec3 pos = glm::vec3(0.0f), const std::string& name = "role") {
    Role r = BuildRole(S(), type, player, name);
    // The root is moved before the first frame, so set-up already sees the final place; the role
    // below it follows.
    r.root->transform()->SetPosition(pos);
    Frames(1);
    return r;
  }
  Role Player(glm::vec3 pos = glm::vec3(0.0f)) { return MakeRole(RT::主角, true, pos, "player"); }
  Role Civilian(glm::vec3 pos = glm::vec3(0.0f, 0.0f, 5.0f), const std::string& name = "civilian") {
    return MakeRole(RT::灰色_平民, false, pos, name);
  }
  // A civilian lent by the pool and set up as a spawner sets it up.
  Role Borrowed(glm::vec3 pos = glm::vec3(0.0f, 0.0f, 5.0f)) {
    Role r;
    r.root = facade_->GetGameObject(game::ResoucePool::grayRole);
    // An empty Role tells the caller that the pool lent nothing, so info must be checked before
    // use where that matters.
    if (!r.root) return r;
    r.info = r.root->GetComponentInChildren<PlayerInfo>();
    r.obj = r.info->gameObject();
    r.pc = r.obj->GetComponent<game::PlayerController>();
    r.root->transform()->SetPosition(pos);
    // Called by hand after placing the root, since a copy on its second loan needs its health and
    // flags set up anew.
    r.info->Init();
    return r;
  }
  // Hangs the weapon below the role without listing it in info->weapons. Set-up gathers the
  // weapons, so add them before the first frame or push them into the list by hand.
  FakeWeapon* AddWeapon(Role& r, WT type) {
    engine::SceneObject* o = S().CreateObject(std::string(AnimatorStates::Name(type)), r.obj);
    auto* w = o->AddComponent<FakeWeapon>();
    w->weaponType = type;
    return w;
  }

  // Owns the scene, and with it the objects behind the two pointers below, which are valid until
  // TearDown resets the engine.
  std::unique_ptr<engine::Engine> engine_;
  RecordingFacade* facade_ = nullptr;
  engine::SceneObject* resetPos_ = nullptr;
};

}  // namespace rolelife
