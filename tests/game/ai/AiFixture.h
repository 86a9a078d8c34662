#pragma once
// Brains on roles put together the way the templates put them, on a floor with a baked navigation
// mesh (60 m square, a wall across it), with the role tests' recording facade and stand-ins.
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/RoleAI.h"
#include "game/character/RoleLifeFixture.h"
#include "game/vehicles/CarController.h"

namespace aitest {

using rolelife::Role;
using RT = game::AnimatorStates::RoleType;
using WT = game::AnimatorStates::WeaponType;

// A weapon whose catalogue row is the real one (its reach is what the brain reads).
class ReachWeapon : public rolelife::FakeWeapon {
 public:
  void Init(game::PlayerInfo* p) override {
    FakeWeapon::Init(p);
    if (game::FacadeServices* f = game::FacadeServices::Instance()) weaponDetail = f->GetWeaponDetail(weaponType);
  }
};

// A car that seats and puts out at once and notes what the brain asks of it.
class RecordingCar : public QuietCar {
 public:
  int quickUps = 0, downs = 0;
  game::PlayerInfo* seated = nullptr;
  void QuickUpCar(game::PlayerInfo* p) override {
    ++quickUps;
    seated = p;
    upCar = true;
    atInCar = true;
    playerInfo = p;
  }
  void DownCarOpenDoor(DS d, bool q) override {
    ++downs;
    upCar = false;
    atInCar = false;
    playerInfo.reset();
    CarControllerBase::DownCarOpenDoor(d, q);
  }
};

class AiTest : public rolelife::RoleLifeTest {
 protected:
  // The wall stands across x = 0 from z = -10 to z = 10, 1 m thick, 3 m high.
  static constexpr float kHalf = 30.0f;

  // As the role tests set up, but the pool lends brainy civilians, thugs and officers, each with
  // two guns to choose from (the pool fills when the facade is made, so they come first).
  void SetUp() override {
    ResetAll();
    engine::Random::Global().Seed(7);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    for (RT type : {RT::灰色_平民, RT::黄色_歹徒, RT::蓝色_警察, RT::红色_乡下人})
      engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::RoleTemplateKey(type),
                                [type](engine::Scene& s) { return PoolRole(s, type); });
    for (const std::string& key : {game::ResoucePool::Taxi_Normal, game::ResoucePool::PoliceCar})
      engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key,
                                [key](engine::Scene& s) { return PoolCar(s, key == game::ResoucePool::PoliceCar); });
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    {
      engine::Scene::BuildScope scope(S());
      engine::SceneObject* floor = S().CreateObject("Floor");
      floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
      floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
      resetPos_ = S().CreateObject("ResetPos");
      facade_ = S().CreateObject("GameFacade")->AddComponent<rolelife::RecordingFacade>();
      facade_->ResetPos = resetPos_;
    }
    nav_ = engine_->AddModule<engine::NavModule>();
    engine::NavInputGeometry g;
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    g.AddBox({0.0f, -0.5f, 0.0f}, none, {kHalf, 0.5f, kHalf});
    g.AddBox({0.0f, 1.5f, 0.0f}, none, {0.5f, 1.5f, 10.0f}, engine::NavInputGeometry::kObstacle);
    engine::NavMeshSettings settings;
    settings.bakeThreads = 1;
    ASSERT_TRUE(nav_->mesh().Bake(g, settings));
    engine::Scene::BuildScope scope(S());
    wall_ = S().CreateObject("Wall");
    wall_->transform()->SetPosition({0.0f, 1.5f, 0.0f});
    wall_->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 3.0f, 20.0f});
  }

  static engine::SceneObject* PoolRole(engine::Scene& s, RT type) {
    Role r = rolelife::BuildRole(s, type, false, "pooled");
    engine::Scene::BuildScope scope(s);
    r.obj->AddComponent<game::RoleAI>();
    for (WT w : {WT::格洛克手枪, WT::UZI微冲}) {
      engine::SceneObject* o = s.CreateObject(std::string(game::AnimatorStates::Name(w)), r.obj);
      o->AddComponent<ReachWeapon>()->weaponType = w;
    }
    return r.root;
  }

  // A car as the vehicle templates build one, but a box on the floor without wheels: it seats,
  // puts out and goes back to the pool for real, and never moves by itself.
  static engine::SceneObject* PoolCar(engine::Scene& s, bool police) {
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* root = s.CreateObject(police ? "PoliceCar" : "Taxi");
    root->SetLayer(game::AnimatorStates::car_layer);
    auto* cc = root->AddComponent<game::CarController>();
    cc->isPolice = police;
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(1500.0f);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetCenter({0.0f, 0.8f, 0.0f});
    box->SetSize({1.9f, 1.2f, 4.5f});
    cc->rig = body;
    cc->carCollider = root;
    cc->PlayerCameraRoot = root;
    engine::SceneObject* door = s.CreateObject("readyUpCarPos", root);
    door->transform()->SetLocalPosition({-1.7f, 0.0f, 0.2f});
    cc->readyUpCarPos = door;
    engine::SceneObject* sit = s.CreateObject("sit", root);
    sit->transform()->SetLocalPosition({-0.4f, 0.6f, 0.0f});
    cc->sit = sit;
    return root;
  }

  // A computer role with a brain (and, when given, a weapon of that type it carries and uses).
  Role Brainy(RT type, glm::vec3 pos, WT weapon = WT::拳头, const std::string& name = "npc") {
    Role r = rolelife::BuildRole(S(), type, false, name);
    r.root->transform()->SetPosition(pos);
    r.obj->AddComponent<game::RoleAI>();
    if (weapon != WT::拳头) {
      engine::SceneObject* o = S().CreateObject(std::string(game::AnimatorStates::Name(weapon)), r.obj);
      o->AddComponent<ReachWeapon>()->weaponType = weapon;
      r.info->farweaponType = weapon;
    }
    Frames(1);
    return r;
  }
  static game::RoleAI* Brain(const Role& r) { return r.obj->GetComponent<game::RoleAI>(); }

  engine::NavModule* nav_ = nullptr;
  engine::SceneObject* wall_ = nullptr;
};

}  // namespace aitest
