// What 30 ragdolls cost a physics step: simulated (active, tracking a run at full weights), kinematic
// (mode disabled), switched off, and not there at all, against the physics bench's city scene
// stepped the same way. Times are the frame loop's physics phase (physics-step hooks, Bullet, write
// back) per fixed step; "animate_us" is the animation phase, where the ragdolls read their targets
// and pose the skeletons.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ragdoll/RagdollController.h"

namespace {

using namespace engine;

constexpr int kCharacters = 30;
constexpr float kStep = 0.02f;

enum Variant { kNoRagdoll = 0, kSwitchedOff = 1, kDisabled = 2, kActive = 3, kLyingDead = 4 };

std::shared_ptr<AnimatorController> RunController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Run", content::HumanoidClips::Get("Run"));
  c->Compile();
  return c;
}

EngineConfig OneStepPerFrame() {
  EngineConfig cfg;
  cfg.fixedFrameTime = kStep;
  return cfg;
}

// The city of the physics bench: the same grid of buildings, walkers and cars, on our layer.
void BuildCity(Scene& s, std::vector<Rigidbody*>& walkers, std::vector<WheelCollider*>& motors) {
  for (int i = 0; i < 2000; ++i) {
    SceneObject* o = s.CreateObject("building");
    o->transform()->SetPosition({(i % 50) * 8.0f - 200.0f, 1.5f, (i / 50) * 8.0f - 160.0f});
    o->AddComponent<BoxCollider>()->SetSize({4, 3, 4});
  }
  for (int i = 0; i < 200; ++i) {
    SceneObject* o = s.CreateObject("walker");
    o->transform()->SetPosition({(i % 20) * 8.0f - 196.0f, 0.0f, (i / 20) * 8.0f - 156.0f});
    auto* c = o->AddComponent<CapsuleCollider>();
    c->SetHeight(1.8f);
    c->SetRadius(0.3f);
    c->SetCenter({0, 0.9f, 0});
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(70.0f);
    rb->SetFreezeRotation(true);
    walkers.push_back(rb);
  }
  const glm::vec3 wheelAt[4] = {{-0.8f, 0.65f, 1.35f}, {0.8f, 0.65f, 1.35f}, {-0.8f, 0.65f, -1.35f}, {0.8f, 0.65f, -1.35f}};
  for (int i = 0; i < 40; ++i) {
    SceneObject* car = s.CreateObject("car");
    car->transform()->SetPosition({(i % 10) * 16.0f - 192.0f, 0.0f, (i / 10) * 16.0f + 40.0f});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1500.0f);
    rb->SetCenterOfMass({0, 0.45f, 0});
    SceneObject* body = s.CreateObject("body", car);
    body->transform()->SetLocalPosition({0, 0.9f, 0});
    body->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.2f});
    for (int w = 0; w < 4; ++w) {
      SceneObject* wo = s.CreateObject("wheel", car);
      wo->transform()->SetLocalPosition(wheelAt[w]);
      WheelCollider* wc = wo->AddComponent<WheelCollider>();
      if (w < 2) motors.push_back(wc);
    }
  }
}

struct World {
  Engine engine{OneStepPerFrame()};
  PhysicsWorld* physics = engine.AddModule<PhysicsWorld>();
  AnimModule* anim = engine.AddModule<AnimModule>();
  std::vector<Rigidbody*> walkers;
  std::vector<WheelCollider*> motors;
  std::vector<RagdollController*> puppets;

  World() {
    SceneObject* ground = engine.scene().CreateObject("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
  }

  void AddCharacters(Variant v) {
    auto controller = RunController();
    Scene& s = engine.scene();
    for (int i = 0; i < kCharacters; ++i) {
      SceneObject* root = s.CreateObject("character");
      root->transform()->SetPosition({(i % 6) * 3.0f, 0.0f, (i / 6) * 3.0f + 300.0f});
      SceneObject* role = s.CreateObject("role", root);
      SceneObject* model = content::Humanoid::Build(s, content::HumanoidLook::Civilians, role);
      auto* a = model->GetComponent<Animator>();
      a->SetController(controller);
      a->applyRootMotion = false;  // running on the spot keeps the crowd together
      if (v == kNoRagdoll) continue;
      auto* p = s.CreateObject("Puppet", root)->AddComponent<RagdollController>();
      p->Build(a);
      puppets.push_back(p);
      if (v == kSwitchedOff) p->SetEnabled(false);
      if (v == kActive || v == kLyingDead) p->SetMode(RagdollMode::Active);
      if (v == kLyingDead) p->SetState(RagdollState::Dead);
    }
  }

  void Drive(int step) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      float a = 0.05f * static_cast<float>(step + static_cast<int>(i));
      walkers[i]->SetVelocity({std::sin(a) * 1.5f, walkers[i]->velocity().y, std::cos(a) * 1.5f});
    }
  }
};

// One fixed step per frame; the time is the physics phase alone.
void Measure(benchmark::State& state, World& w, int warmFrames) {
  for (int i = 0; i < warmFrames; ++i) w.engine.Frame();
  int step = 0;
  double animate = 0.0;
  for (auto _ : state) {
    w.Drive(step++);
    w.engine.stats().Reset();
    w.engine.Frame();
    state.SetIterationTime(w.engine.stats().Mean(FramePhase::Physics) / 1000.0);
    animate += w.engine.stats().Mean(FramePhase::Animate);
  }
  state.counters["animate_us"] = animate * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["bodies"] = static_cast<double>(w.physics->bodyCount());
}

void BM_Ragdolls(benchmark::State& state) {
  World w;
  w.AddCharacters(static_cast<Variant>(state.range(0)));
  // Long enough for the dead ones to have fallen and gone to sleep.
  Measure(state, w, state.range(0) == kLyingDead ? 400 : 50);
}

void BM_City(benchmark::State& state) {
  World w;
  BuildCity(w.engine.scene(), w.walkers, w.motors);
  for (WheelCollider* m : w.motors) m->motorTorque = 300.0f;
  if (state.range(0)) w.AddCharacters(kActive);
  Measure(state, w, 50);
}

}  // namespace

// 0 no ragdoll, 1 switched off, 2 disabled (kinematic), 3 active, 4 dead and at rest.
BENCHMARK(BM_Ragdolls)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The physics bench's city alone, and with the 30 active ragdolls in it.
BENCHMARK(BM_City)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
