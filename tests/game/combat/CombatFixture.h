/*
 * Builds a fresh engine, scene and facade for each combat test and tears them down again, so no
 * test sees another's state. SetUp registers the pooled templates before it creates the floor and
 * the facade; tests then add roles and cars through the Make helpers and move time on with Frames
 * or Seconds. The fakes record calls in plain public fields, which tests read afterwards. Objects
 * belong to the engine's scene, so the raw pointers handed out are good only while it and they
 * exist.
 */
#pragma once
// Combat without the game's content: a headless engine with physics, the game facade (catalogue,
// pool, registry) and roles made the way the templates make them, carrying real weapons and a real
// gunner; a fake car behind a CarCollider relay that notes the damage it takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/character/CarCollider.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/AIController.h"
#include "game/combat/Beam.h"
#include "game/combat/Buttle.h"
#include "game/combat/CombatLog.h"
#include "game/combat/Prop.h"
#include "game/combat/Weapon.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "support/QuietCar.h"

namespace combattest {

using game::AnimatorStates;
using game::PlayerInfo;
using game::Weapon;
using RT = AnimatorStates::RoleType;
using WT = AnimatorStates::WeaponType;

// A car that notes the damage it takes and its hit sounds.
class FakeCar : public QuietCar {
 public:
  // Filled in step with attackers: the same index in both describes one hit.
  std::vector<float> damage;
  std::vector<PlayerInfo*> attackers;
  int sounds = 0;
  // Only records the hit and does not call the base class, so a fake car can be hit any number of
  // times.
  void VerdictDead(float d, PlayerInfo* attacker) override {
    damage.push_back(d);
    attackers.push_back(attacker);
  }
  void HitCarSound() override { ++sounds; }
  float Total() const {
    float t = 0.0f;
    for (float d : damage) t += d;
    return t;
  }
};

// The facade, noting the crosshair and text calls the combat makes of the HUD.
class HudFacade : public game::GameFacade {
 public:
  // Counts run on from SetUp, so a test takes the value before its action and compares afterwards.
  int resets = 0, moves = 0;
  std::vector<std::string> texts;
  void ResetCrosshair() override { ++resets; }
  void MoveCrosshair(const engine::Transform*) override { ++moves; }
  void ShowTextUi(const glm::vec3&, const std::string& t, float) override { texts.push_back(t); }
};

// A handle to a role without ownership: root is the object to destroy or place, info sits on its
// child. Copying it copies just the pointers.
struct Role {
  engine::SceneObject* root = nullptr;
  PlayerInfo* info = nullptr;
};

class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    // A fixed seed makes random draws repeat from run to run.
    engine::Random::Global().Seed(5);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    // The pooled parts combat takes: the projectiles, the beam (its visible part below it), an
    // impact effect, the pickups.
    for (const std::string& key : {game::ResoucePool::RPG, game::ResoucePool::launcherButtle})
      Template(key, [](engine::Scene& s) {
        engine::SceneObject* o = s.CreateObject("Shell");
        o->AddComponent<engine::Rigidbody>()->SetMass(1.0f);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        o->AddComponent<game::Buttle>()->hight = 1.0f;
        o->SetLayer(5);
        return o;
      });
    Template(game::ResoucePool::frostbeam, [](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("Beam");
      engine::SceneObject* v = s.CreateObject("BeamVisual", o);
      auto* line = v->AddComponent<engine::LineRenderer>();
      v->AddComponent<game::Beam>()->_lineRender = line;
      // Only the visual child starts inactive; the parent that the pool hands out stays active.
      v->SetActive(false);
      return o;
    });
    // The key is captured by value because the factory can run after this loop's list of strings
    // is gone.
    for (const std::string& key : {game::ResoucePool::normalHit, game::ResoucePool::gunFire, game::ResoucePool::bobm})
      Template(key, [key](engine::Scene& s) { return s.CreateObject(key); });
    for (const std::string& key : {game::ResoucePool::Money, game::ResoucePool::Bullets, game::ResoucePool::Healthpack})
      Template(key, [key](engine::Scene& s) {
        engine::SceneObject* o = s.CreateObject(key);
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(0.7f);
        c->SetIsTrigger(true);
        auto* p = o->AddComponent<game::Prop>();
        // The health pack is the fall-through: a key added to the loop without its own branch
        // would become one too.
        p->propType = key == game::ResoucePool::Money     ? AnimatorStates::PropType::钱
                      : key == game::ResoucePool::Bullets ? AnimatorStates::PropType::AK47子弹
                                                          : AnimatorStates::PropType::加血包;
        engine::SceneObject* shown = s.CreateObject("Model", o);
        p->propObject = shown;
        // Comes after the model child is created so that the child gets the layer as well.
        o->SetLayerRecursively(2);
        return o;
      });
    engine::Scene& s = S();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* floor = s.CreateObject("Floor");
    // A box 1 high centred at -0.5 has its top at y = 0, the height at which roles are placed.
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    facade_ = s.CreateObject("GameFacade")->AddComponent<HudFacade>();
  }
  void TearDown() override {
    // The engine goes first, so its objects are destroyed while the shared state they may use
    // still stands; facade_ dangles from here on.
    engine_.reset();
    ResetAll();
  }
  // Clears what lives outside the engine. It runs before and after each test, so leftovers from
  // elsewhere don't leak in either.
  static void ResetAll() {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    game::CombatLog::Reset();
  }
  // The prefix is added here, so callers pass the bare pool key.
  void Template(const std::string& key, engine::TemplateFactory f) {
    engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key, std::move(f));
  }
  engine::Scene& S() { return engine_->scene(); }
  void Frames(int n) { engine_->RunFrames(n); }
  // Counts 30 frames to a second and rounds to the nearest: 0.5 s gives 15 frames. Without the
  // added half, a product landing just under a whole number would lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }

  // A role as the templates make one, standing at pos facing yaw, with one weapon of each type
  // given (the first one in hand), its shooting origin at the chest and the point others aim at
  // above it; set up by its first frame.
  Role MakeRole(RT type, glm::vec3 pos, float yaw, std::vector<WT> arms, const std::string& name = "role") {
    Role r;
    {
      engine::Scene::BuildScope scope(S());
      r.root = S().CreateObject(name + " root");
      engine::SceneObject* obj = S().CreateObject(name, r.root);
      auto* cap = obj->AddComponent<engine::CapsuleCollider>();
      cap->SetRadius(0.3f);
      cap->SetHeight(1.8f);
      // Half the height of 1.8 puts the capsule's bottom at the role's origin, so a role at y = 0
      // stands on the floor.
      cap->SetCenter({0.0f, 0.9f, 0.0f});
      auto* body = obj->AddComponent<engine::Rigidbody>();
      body->SetMass(70.0f);
      body->SetFreezeRotation(true);
      r.info = obj->AddComponent<PlayerInfo>();
      auto* pc = obj->AddComponent<game::PlayerController>();
      pc->groundLayers = 1u;
      // The main role and AIOff are always opposites here: just 主角 is the player, and every other
      // type has AIOff set.
      r.info->mainRole = type == RT::主角;
      r.info->roleType = type;
      r.info->AIOff = type != RT::主角;
      r.info->maxHp = 1000.0f;
      // With no arms given the role falls back to 拳头, and no weapon object is made for it.
      r.info->farweaponType = arms.empty() ? WT::拳头 : arms.front();
      engine::SceneObject* chest = S().CreateObject("EffectPos", obj);
      chest->transform()->SetLocalPosition({0.0f, 1.35f, 0.0f});
      r.info->effectPos = chest;
      engine::SceneObject* aimAt = S().CreateObject("PlayerCameraRoot", obj);
      aimAt->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
      r.info->PlayerCameraRoot = aimAt;
      for (WT t : arms) {
        engine::SceneObject* w = S().CreateObject(std::string(AnimatorStates::Name(t)), obj);
        w->transform()->SetLocalPosition({0.2f, 1.3f, 0.4f});
        w->AddComponent<Weapon>()->weaponType = t;
        engine::SceneObject* muzzle = S().CreateObject("Muzzle", w);
        // Offsets add up through the parents: the muzzle ends 0.4 + 0.3 = 0.7 in front of the
        // role, at height 1.3.
        muzzle->transform()->SetLocalPosition({0.0f, 0.0f, 0.3f});
        w->GetComponent<Weapon>()->effect = muzzle;
      }
      // Must follow the creation of the children, or the weapons and aim points would keep their
      // old layer.
      r.root->SetLayerRecursively(AnimatorStates::GroupLayer(type));
      r.root->transform()->SetPositionAndRotation(pos, engine::Mathf::Euler(0.0f, yaw, 0.0f));
    }
    // Arm and Gunner read the weapons and AIWeapon of the role, which nothing above fills in, so
    // the frame has to pass before the role is returned.
    Frames(1);
    return r;
  }
  Role Player(std::vector<WT> arms, glm::vec3 pos = glm::vec3(0.0f), float yaw = 0.0f) {
    return MakeRole(RT::主角, pos, yaw, std::move(arms), "player");
  }
  Role Civilian(glm::vec3 pos, const std::string& name = "civilian") {
    return MakeRole(RT::灰色_平民, pos, 180.0f, {}, name);
  }
  // Puts the first weapon of the type in hand and returns it. If the role has none, the result is
  // null and the weapon in hand stays as it was.
  static Weapon* Arm(const Role& r, WT type) {
    for (const auto& w : r.info->weapons)
      if (w && w->weaponType == type) {
        r.info->NowWeapon = w;
        return dynamic_cast<Weapon*>(w.get());
      }
    return nullptr;
  }
  // Null when the role has no gunner or one of another class, so tests should check it before use.
  static game::AIController* Gunner(const Role& r) { return dynamic_cast<game::AIController*>(r.info->AIWeapon.get()); }

  // A box car at pos behind its CarCollider relay, driven by `driver` when given.
  FakeCar* MakeCar(glm::vec3 pos, PlayerInfo* driver = nullptr, const std::string& name = "car") {
    // Unlike MakeRole, no frame is run here; a test that needs the car set up has to step the
    // engine itself.
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* o = S().CreateObject(name);
    o->transform()->SetPosition(pos);
    o->SetLayer(AnimatorStates::car_layer);
    auto* car = o->AddComponent<FakeCar>();
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetMass(1200.0f);
    // Without gravity the car stays at the height it was given instead of settling.
    body->SetUseGravity(false);
    engine::SceneObject* shell = S().CreateObject("Body", o);
    shell->SetLayer(AnimatorStates::car_layer);
    // The box is 1.4 high around 0.9, so it spans 0.2 to 1.6 above pos and clears the floor when
    // pos is at y = 0.
    shell->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
    shell->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.4f, 1.8f});
    // The collider sits on the child, so whatever hits it finds the relay there and reaches the
    // car through cc.
    shell->AddComponent<game::CarCollider>()->cc = car;
    car->playerInfo = driver;
    return car;
  }

  std::unique_ptr<engine::Engine> engine_;
  HudFacade* facade_ = nullptr;
};

}  // namespace combattest
