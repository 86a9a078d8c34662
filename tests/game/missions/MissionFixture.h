#pragma once
// A small world for the mission givers: a floor, the player, a recording facade, and givers built
// the way the city builds them (a trigger zone with its marker, mission points and a delivery point
// each a trigger with a label), set up through the facade's own set-up step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "game/character/RoleLifeFixture.h"
#include "game/missions/ActTask.h"
#include "game/missions/TaskManager.h"
#include "support/QuietCar.h"

namespace missiontest {

using game::ActTask;
using game::AnimatorStates;
using game::TaskManager;
using RT = AnimatorStates::RoleType;
using TT = AnimatorStates::TaskType;
using CI = AnimatorStates::CarIndex;

// Floating texts as the player would read them.
class MissionFacade : public game::GameFacade {
 public:
  std::vector<std::string> texts;
  void ShowTextUi(const glm::vec3&, const std::string& t, float) override { texts.push_back(t); }
  void ShowDeadPanle() override {}
  bool Said(const std::string& t) const {
    for (const std::string& s : texts)
      if (s == t) return true;
    return false;
  }
};

// A car that notes its deliveries and leaves the point at once when taken away.
class DeliveryCar : public QuietCar {
 public:
  int taken = 0;
  bool holdCallback = false;  // the car takes its time leaving: the point waits for the callback
  std::function<void()> pending;
  void TaskDownCar(std::function<void()> act) override {
    ++taken;
    if (holdCallback) {
      pending = std::move(act);
      return;
    }
    gameObject()->SetActive(false);
    if (act) act();
  }
};

// One mission of a giver's chain.
struct Mission {
  TT type = TT::目标点移动;
  int goal = 1;
  std::string title;
  int money = 100;
  RT group = RT::灰色_平民;
  CI car = CI::Taxi;
  float time = 60.0f;
  int firstPoint = 0;
  std::string lines = "第一句^第二句";
};

struct Giver {
  TaskManager* giver = nullptr;
  engine::SceneObject* marker = nullptr;
  std::vector<ActTask*> points;  // move points, then the delivery point last
  ActTask* delivery = nullptr;
};

// The helpers are public: the tables of cases call them from their steps.
class MissionTest : public rolelife::RoleLifeTest {
 public:
  using RoleLifeTest::Frames;
  using RoleLifeTest::Seconds;
  using RoleLifeTest::MakeRole;

 protected:
  void SetUp() override {
    // The role-life world, with a facade that reads the floating texts instead of noting kills.
    ResetAll();
    engine::Random::Global().Seed(7);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    BuildWorld();
  }


 public:
  void BuildWorld() {
    engine::Scene& s = S();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* floor = s.CreateObject("Floor");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
    mf_ = s.CreateObject("GameFacade")->AddComponent<MissionFacade>();
  }

  // The same data folder, a new run: the engine and its scene go, the saved progress stays.
  void Restart() {
    engine_.reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    BuildWorld();
    player_ = {};
  }

  rolelife::Role& ThePlayer() {
    if (!player_.info) {
      player_ = rolelife::BuildRole(S(), RT::主角, true, "player");
      player_.root->transform()->SetPosition({0.0f, 0.0f, -30.0f});
      Frames(1);
      mf_->MainPlayer = player_.info;
    }
    return player_;
  }

  static engine::SceneObject* Trigger(engine::Scene& s, const std::string& name, glm::vec3 at, glm::vec3 half) {
    engine::SceneObject* o = s.CreateObject(name);
    o->SetLayer(2);
    o->transform()->SetPosition(at + glm::vec3(0.0f, half.y, 0.0f));
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(2.0f * half);
    c->SetIsTrigger(true);
    return o;
  }

  // A giver at `at` with `pointCount` move points 20 m apart along +x and one delivery point, its
  // missions as given; set up by the facade.
  Giver MakeGiver(const std::vector<Mission>& chain, glm::vec3 at = {0.0f, 0.0f, 0.0f}, int pointCount = 3,
                  const std::string& name = "giver") {
    ThePlayer();
    Giver g;
    engine::Scene& s = S();
    {
      engine::Scene::BuildScope scope(s);
      engine::SceneObject* o = Trigger(s, name, at, {2.0f, 1.5f, 2.0f});
      g.giver = o->AddComponent<TaskManager>();
      g.marker = s.CreateObject(name + " marker", o);
      g.giver->taskObj = g.marker;
      g.giver->npcName = name;
      for (int i = 0; i <= pointCount; ++i) {
        const bool isDelivery = i == pointCount;
        engine::SceneObject* p = Trigger(s, name + (isDelivery ? " delivery" : " point " + std::to_string(i)),
                                         at + glm::vec3(20.0f * static_cast<float>(i + 1), 0.0f, 40.0f),
                                         isDelivery ? glm::vec3(5.0f, 2.5f, 5.0f) : glm::vec3(2.5f, 2.0f, 2.5f));
        auto* a = p->AddComponent<ActTask>();
        a->taskType = isDelivery ? TT::驾车到指定点 : TT::目标点移动;
        engine::SceneObject* label = s.CreateObject("label", p);
        a->textObj = label;
        a->textMesh = label->AddComponent<engine::TextMesh>();
        g.points.push_back(a);
        g.giver->movePos.push_back(p);
        if (isDelivery) g.delivery = a;
      }
      for (const Mission& m : chain) {
        g.giver->taskType.push_back(m.type);
        g.giver->leavel.push_back(m.goal);
        g.giver->titleMessages.push_back(m.title);
        g.giver->moneys.push_back(m.money);
        g.giver->roleType.push_back(m.group);
        g.giver->car.push_back(m.car);
        g.giver->taskTime.push_back(m.time);
        g.giver->movePosIndex.push_back(m.firstPoint);
        g.giver->messages.push_back(m.lines);
        g.giver->taskProps.push_back(AnimatorStates::TaskProp::手机);
      }
    }
    mf_->taskManagers.push_back(g.giver);
    mf_->SetUpTaskManagers();
    Frames(1);
    return g;
  }

  void MovePlayer(glm::vec3 to) {
    rolelife::Role& p = ThePlayer();
    p.root->transform()->SetPosition(to);
    p.obj->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), engine::Mathf::Identity());
    if (auto* body = p.obj->GetComponent<engine::Rigidbody>()) {
      body->SetPosition(p.obj->transform()->position());
      body->SetVelocity(glm::vec3(0.0f));
    }
    Frames(3);
  }
  // To the point the giver shows, and back out to open ground.
  void TouchShownPoint(TaskManager* g) {
    ActTask* a = g->actTask.get();
    ASSERT_TRUE(a && a->Shown()) << "no point shown";
    MovePlayer(a->transform()->position() - glm::vec3(0.0f, 2.0f, 0.0f));
    MovePlayer({0.0f, 0.0f, -30.0f});
  }
  void KillBy(rolelife::Role* killer, RT group, glm::vec3 at = {10.0f, 0.0f, -30.0f}) {
    rolelife::Role victim = MakeRole(group, false, at, "victim");
    victim.info->VerdictDead(killer ? killer->info : nullptr, victim.info->hp + 1.0f);
    Frames(1);
  }
  void KillByPlayer(RT group) { KillBy(&ThePlayer(), group); }
  // A car of the model, driven by the player unless told otherwise, driven into the point.
  DeliveryCar* DriveInto(ActTask* point, CI model, bool playerDrives = true, bool hold = false) {
    engine::Scene& s = S();
    DeliveryCar* car = nullptr;
    {
      engine::Scene::BuildScope scope(s);
      engine::SceneObject* o = s.CreateObject("car");
      o->SetLayer(7);
      o->transform()->SetPosition({-50.0f, 1.0f, -50.0f});
      o->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 1.4f, 4.0f});
      auto* body = o->AddComponent<engine::Rigidbody>();
      body->SetIsKinematic(true);
      car = o->AddComponent<DeliveryCar>();
      car->cartype = model;
      car->holdCallback = hold;
      if (playerDrives) {
        car->playerInfo = ThePlayer().info;
        car->upCar = true;
      }
    }
    Frames(1);
    car->transform()->SetPosition(point->transform()->position());
    Frames(3);
    return car;
  }

  int Money() const { return mf_->userData.Moneys; }
  bool Saved(const std::string& title) const {
    for (const std::string& t : mf_->userData.nowTaskTitle)
      if (t == title) return true;
    return false;
  }

  MissionFacade* mf_ = nullptr;
  rolelife::Role player_;
};

}  // namespace missiontest
