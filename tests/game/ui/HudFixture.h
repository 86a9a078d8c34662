#pragma once
// A headless engine with physics, the UI, a floor, the game's facade and the player's role made the
// way the templates make it, for the HUD and the buttons. Vehicles are stand-ins that note what the
// buttons ask of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiModule.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"
#include "support/QuietCar.h"

namespace hudtest {

using game::AnimatorStates;
using WT = AnimatorStates::WeaponType;

// A vehicle that notes what it is asked, and seats the role at once when asked to (as the real one
// does when the walk to its door ends).
class NotingCar : public QuietCar {
 public:
  std::vector<std::string> calls;
  bool seatAtOnce = true;
  std::function<void()> pending;
  void UpCar(game::PlayerInfo* p, std::function<void()> action) override {
    calls.push_back("UpCar");
    if (!seatAtOnce) {
      pending = std::move(action);
      return;
    }
    p->Cc = this;
    playerInfo = p;
    upCar = true;
    if (action) action();
  }
  void DownCar(DS d) override {
    calls.push_back("DownCar(" + std::to_string(static_cast<int>(d)) + ")");
    upCar = false;
    if (game::PlayerInfo* p = playerInfo.get()) p->Cc.reset();
    playerInfo.reset();
  }
  void OnReadyAttack(WT type, bool aout) override {
    calls.push_back("OnReadyAttack(" + std::to_string(static_cast<int>(type)) + "," + (aout ? "auto" : "once") + ")");
  }
  void OnStopAttack() override { calls.push_back("OnStopAttack"); }
  int Count(const std::string& c) const {
    int n = 0;
    for (const auto& x : calls) n += x == c;
    return n;
  }
};

class HudTest : public ::testing::Test {
 public:
  bool Kicked() const { return hero_->Anim->GetCurrentAnimatorStateInfo(0).IsName("Kick"); }

 protected:
  void SetUp() override {
    ResetAll();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::UiModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
  }
  void TearDown() override {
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
  void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }

  // The floor, the facade (configured before its set-up) and the player standing at the origin.
  void Build(const std::function<void(game::GameFacade&, engine::Scene&)>& configure = {}) {
    engine::Scene& s = S();
    {
      engine::Scene::BuildScope scope(s);
      engine::SceneObject* floor = s.CreateObject("Floor");
      floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
      floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
      facade_ = s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
      // No host: the bridge grants every rewarded video at once.
      s.CreateObject("SDKManager")->AddComponent<game::SDKManager>();
      if (configure) configure(*facade_, s);
    }
    {
      engine::Scene::BuildScope scope(s);
      root_ = s.CreateObject("player root");
      engine::SceneObject* obj = s.CreateObject("player", root_);
      auto* cap = obj->AddComponent<engine::CapsuleCollider>();
      cap->SetRadius(0.3f);
      cap->SetHeight(1.8f);
      cap->SetCenter({0.0f, 0.9f, 0.0f});
      auto* body = obj->AddComponent<engine::Rigidbody>();
      body->SetMass(70.0f);
      body->SetFreezeRotation(true);
      auto controller = std::make_shared<engine::AnimatorController>();
      controller->AddParameter(std::string(AnimatorStates::DoAbility), engine::AnimatorParameterType::Trigger);
      controller->AddParameter(std::string(AnimatorStates::Flying), engine::AnimatorParameterType::Bool);
      // The kick's trigger takes the base layer into "Kick" at once, so a test sees it was set.
      engine::AnimatorLayer& base = controller->AddLayer("Base Layer");
      base.AddState("Idle").AddTransition("Kick").When(engine::AnimatorConditionMode::If,
                                                       std::string(AnimatorStates::DoAbility)).Duration(0.0f);
      base.AddState("Kick");
      controller->Compile();
      auto skeleton = std::make_shared<engine::Skeleton>();
      skeleton->AddBone("Hips", -1, engine::BoneTransform{});
      auto* anim = obj->AddComponent<engine::Animator>();
      anim->SetAvatar(skeleton);
      anim->SetController(controller);
      hero_ = obj->AddComponent<game::PlayerInfo>();
      hero_->Anim = anim;
      auto* pc = obj->AddComponent<game::PlayerController>();
      pc->groundLayers = 1u;
      hero_->mainRole = true;
      hero_->roleType = AnimatorStates::RoleType::主角;
      root_->SetLayerRecursively(AnimatorStates::GroupLayer(hero_->roleType));
    }
    Frames(10);  // set-up, and the role settles on the floor
  }

  NotingCar* MakeCar(glm::vec3 at, int carType = 0, const std::string& name = "Car") {
    engine::SceneObject* o = nullptr;
    {
      engine::Scene::BuildScope scope(S());
      o = S().CreateObject(name);
      o->SetLayer(AnimatorStates::car_layer);
      o->transform()->SetPosition(at);
      o->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.4f, 4.2f});
    }
    auto* c = o->AddComponent<NotingCar>();
    c->CarType = carType;
    return c;
  }

  std::unique_ptr<engine::Engine> engine_;
  game::GameFacade* facade_ = nullptr;
  game::PlayerInfo* hero_ = nullptr;
  engine::SceneObject* root_ = nullptr;
};

}  // namespace hudtest
