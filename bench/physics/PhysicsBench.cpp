// One physics step of a city-like scene through our layer, against Bullet's own step of the same
// bodies set up directly. The ratio is what the layer costs on top of Bullet.
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

using namespace engine;

constexpr int kBoxes = 2000, kCapsules = 200, kCars = 40;
constexpr float kStep = 0.02f;

// Deterministic layout: static boxes on a grid, walkers and cars between them.
glm::vec3 BoxPos(int i) { return {(i % 50) * 8.0f - 200.0f, 1.5f, (i / 50) * 8.0f - 160.0f}; }
glm::vec3 WalkerPos(int i) { return {(i % 20) * 8.0f - 196.0f, 0.0f, (i / 20) * 8.0f - 156.0f}; }
glm::vec3 CarPos(int i) { return {(i % 10) * 16.0f - 192.0f, 0.0f, (i / 10) * 16.0f + 40.0f}; }
const glm::vec3 kWheelAt[4] = {{-0.8f, 0.65f, 1.35f}, {0.8f, 0.65f, 1.35f}, {-0.8f, 0.65f, -1.35f}, {0.8f, 0.65f, -1.35f}};

struct OurScene {
  Engine engine;
  PhysicsWorld* world = engine.AddModule<PhysicsWorld>();
  std::vector<Rigidbody*> walkers;
  std::vector<Transform*> models;
  std::vector<WheelCollider*> motors;

  explicit OurScene(int idleStatics = 0, int walkerCount = kCapsules, int carCount = kCars, bool city = true) {
    Scene& s = engine.scene();
    SceneObject* ground = s.CreateObject("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
    for (int i = 0; i < (city ? kBoxes : 0); ++i) {
      SceneObject* o = s.CreateObject("building");
      o->transform()->SetPosition(BoxPos(i));
      o->AddComponent<BoxCollider>()->SetSize({4, 3, 4});
    }
    for (int i = 0; i < idleStatics; ++i) {
      SceneObject* o = s.CreateObject("prop");
      o->transform()->SetPosition({(i % 100) * 3.0f - 150.0f, 0.25f, (i / 100) * 3.0f + 300.0f});
      o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    for (int i = 0; i < walkerCount; ++i) {
      SceneObject* o = s.CreateObject("walker");
      o->transform()->SetPosition(WalkerPos(i));
      auto* c = o->AddComponent<CapsuleCollider>();
      c->SetHeight(1.8f);
      c->SetRadius(0.3f);
      c->SetCenter({0, 0.9f, 0});
      Rigidbody* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(70.0f);
      rb->SetFreezeRotation(true);
      walkers.push_back(rb);
      // The drawn model under the body, posed by the character's own code every frame.
      models.push_back(s.CreateObject("model", o)->transform());
    }
    for (int i = 0; i < carCount; ++i) {
      SceneObject* car = s.CreateObject("car");
      car->transform()->SetPosition(CarPos(i));
      Rigidbody* rb = car->AddComponent<Rigidbody>();
      rb->SetMass(1500.0f);
      rb->SetCenterOfMass({0, 0.45f, 0});
      SceneObject* body = s.CreateObject("body", car);
      body->transform()->SetLocalPosition({0, 0.9f, 0});
      body->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.2f});
      for (int w = 0; w < 4; ++w) {
        SceneObject* wo = s.CreateObject("wheel", car);
        wo->transform()->SetLocalPosition(kWheelAt[w]);
        WheelCollider* wc = wo->AddComponent<WheelCollider>();
        if (w < 2) motors.push_back(wc);
      }
    }
    world->SyncTransforms();
    // Settle, then keep everything moving: walkers walk, cars drive.
    for (int i = 0; i < 50; ++i) world->PhysicsStep(kStep);
    for (WheelCollider* w : motors) w->motorTorque = 300.0f;
  }
  void Drive(int step) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      float a = 0.05f * static_cast<float>(step + static_cast<int>(i));
      walkers[i]->SetVelocity({std::sin(a) * 1.5f, walkers[i]->velocity().y, std::cos(a) * 1.5f});
    }
  }
};

// The same bodies straight on Bullet: btRaycastVehicle for the cars, our solver settings.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(500, 0.5f, 500)};
  btBoxShape buildingShape{btVector3(2, 1.5f, 2)};
  btCapsuleShape walkerShape{0.3f, 1.2f};
  btBoxShape carShape{btVector3(0.9f, 0.3f, 2.1f)};
  btBoxShape propShape{btVector3(0.25f, 0.25f, 0.25f)};
  btCompoundShape carCompound;
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> walkers;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  explicit RawScene(int idleStatics = 0) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 6;
    world.setForceUpdateAllAabbs(false);
    auto addStatic = [&](btCollisionShape* s, const btVector3& p) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(s);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      o->forceActivationState(ISLAND_SLEEPING);
      world.updateSingleAabb(o.get());
      statics.push_back(std::move(o));
    };
    addStatic(&groundShape, btVector3(0, -0.5f, 0));
    for (int i = 0; i < kBoxes; ++i) {
      glm::vec3 p = BoxPos(i);
      addStatic(&buildingShape, btVector3(p.x, p.y, p.z));
    }
    for (int i = 0; i < idleStatics; ++i)
      addStatic(&propShape, btVector3((i % 100) * 3.0f - 150.0f, 0.25f, (i / 100) * 3.0f + 300.0f));
    for (int i = 0; i < kCapsules; ++i) {
      glm::vec3 p = WalkerPos(i);
      btVector3 inertia;
      walkerShape.calculateLocalInertia(70.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(70.0f, nullptr, &walkerShape, inertia);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 0.9f, p.z)));
      b->setAngularFactor(btVector3(0, 0, 0));
      b->setSleepingThresholds(0.1f, 0.1f);
      world.addRigidBody(b.get());
      walkers.push_back(b.get());
      bodies.push_back(std::move(b));
    }
    btTransform shift(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0));
    carCompound.addChildShape(shift, &carShape);
    tuning.m_suspensionStiffness = 35000.0f / 375.0f;
    tuning.m_suspensionDamping = 2.0f;
    tuning.m_suspensionCompression = 2.0f;
    tuning.m_maxSuspensionTravelCm = 30.0f;
    tuning.m_frictionSlip = 1.0f;
    for (int i = 0; i < kCars; ++i) {
      glm::vec3 p = CarPos(i);
      btVector3 inertia;
      carCompound.calculateLocalInertia(1500.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1500.0f, nullptr, &carCompound, inertia);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + 0.45f, p.z)));
      b->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(b.get());
      auto v = std::make_unique<btRaycastVehicle>(tuning, b.get(), &raycaster);
      v->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        glm::vec3 a = kWheelAt[w] - glm::vec3(0, 0.45f, 0);
        v->addWheel(btVector3(a.x, a.y, a.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.15f, 0.5f, tuning,
                    w < 2);
      }
      world.addAction(v.get());
      vehicles.push_back(std::move(v));
      bodies.push_back(std::move(b));
    }
    for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0, kStep);
    for (auto& v : vehicles) {
      v->applyEngineForce(600.0f, 0);
      v->applyEngineForce(600.0f, 1);
    }
  }
  ~RawScene() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void Drive(int step) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      float a = 0.05f * static_cast<float>(step + static_cast<int>(i));
      btVector3 v = walkers[i]->getLinearVelocity();
      walkers[i]->setLinearVelocity(btVector3(std::sin(a) * 1.5f, v.y(), std::cos(a) * 1.5f));
      walkers[i]->activate(true);
    }
  }
};

void BM_BulletStep(benchmark::State& state) {
  RawScene s(static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    s.Drive(step++);
    s.world.stepSimulation(kStep, 0, kStep);
  }
  state.counters["objects"] = static_cast<double>(s.world.getNumCollisionObjects());
}

// With the heap allocations a step makes once the contacts have settled (0: the contact lists and
// the hooks' records are kept between steps).
void BM_OurStep(benchmark::State& state) {
  OurScene s(static_cast<int>(state.range(0)));
  int step = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    s.Drive(step++);
    const uint64_t a0 = AllocationCounter::ThisThread();
    s.world->PhysicsStep(kStep);
    allocs += AllocationCounter::ThisThread() - a0;
  }
  state.counters["objects"] = static_cast<double>(s.world->bulletObjectCount());
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

using Clock = std::chrono::steady_clock;
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Bullet's sweep with nothing of ours on top: it skips bodies (the walker's own capsule, which the
// probe starts in) by their flags alone, and tests what is left.
struct StaticsOnly : btCollisionWorld::ClosestConvexResultCallback {
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  bool needsCollision(btBroadphaseProxy* p) const override {
    return ClosestConvexResultCallback::needsCollision(p) &&
           static_cast<const btCollisionObject*>(p->m_clientObject)->isStaticObject();
  }
};

// Queries as the game makes them: a ground probe per walker (0), an obstacle box per car (1), a
// ray per walker (2). Arg 1 of each: with the automatic sync of moved transforms before a query.
void BM_Queries(benchmark::State& state) {
  OurScene s;
  s.world->autoSyncTransforms = state.range(1) != 0;
  int kind = static_cast<int>(state.range(0));
  RaycastHit h;
  int n = 0;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int found = 0;
    if (kind == 0)
      for (Rigidbody* w : s.walkers)
        found += Physics::SphereCast(w->position() + glm::vec3(0, 0.6f, 0), 0.1f, {0, -1, 0}, h, 1.2f, 1u);
    if (kind == 1)
      for (int i = 0; i < kCars; ++i)
        found += static_cast<int>(Physics::OverlapBox(CarPos(i) + glm::vec3(0, 0.8f, 6), {1.8f, 0.5f, 3}).size());
    if (kind == 2)
      for (Rigidbody* w : s.walkers)
        found += Physics::Raycast(w->position() + glm::vec3(0, 1, 0), {1, 0, 0}, h, 30.0f, 1u);
    benchmark::DoNotOptimize(found);
    spent += Clock::now() - t0;
  }
  n = kind == 1 ? kCars : kCapsules;
  state.counters["per_query_us"] = Us(spent) / (static_cast<double>(state.iterations()) * n);
}


// The step's cost against the size of the city: the same 200 walkers on a bare ground, and among
// the 2000 buildings plus `range(0)` small props. `ratio` is the city's step over the bare one;
// 1 when idle statics cost the step nothing.
void BM_StepCityScaling(benchmark::State& state) {
  OurScene bare(0, kCapsules, 0, false);
  OurScene city(static_cast<int>(state.range(0)), kCapsules, 0, true);
  Clock::duration tb{}, tc{};
  int step = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.Drive(step);
    bare.world->PhysicsStep(kStep);
    const auto t1 = Clock::now();
    city.Drive(step);
    city.world->PhysicsStep(kStep);
    const auto t2 = Clock::now();
    ++step;
    tb += t1 - t0;
    tc += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_us"] = Us(tb) / n;
  state.counters["city_us"] = Us(tc) / n;
  state.counters["ratio"] = Us(tc) / Us(tb);
  state.counters["city_objects"] = static_cast<double>(city.world->bulletObjectCount());
}

// Ground probes as characters make them from their frame step: after the frame's physics step,
// each of `range(0)` walkers poses its model and casts a small sphere down. The baseline is
// Bullet's own sweep of the same sphere in the same world. `ratio` (ours over Bullet's, per
// probe) stays flat from 1 to 200 walkers when a probe's cost does not grow with the bodies.
void BM_GroundProbeScaling(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene s(0, n, 0, true);
  btDiscreteDynamicsWorld* bw = s.world->bulletWorld();
  btSphereShape probe(0.1f);
  Clock::duration ours{}, raw{};
  RaycastHit h;
  int step = 0, found = 0;
  for (auto _ : state) {
    s.Drive(step);
    s.world->PhysicsStep(kStep);
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      s.models[static_cast<size_t>(i)]->SetLocalRotation(glm::angleAxis(0.01f * static_cast<float>(step + i), glm::vec3(0, 1, 0)));
      found += Physics::SphereCast(s.walkers[static_cast<size_t>(i)]->position() + glm::vec3(0, 0.6f, 0), 0.1f, {0, -1, 0},
                                   h, 1.2f, 1u);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < n; ++i) {
      glm::vec3 p = s.walkers[static_cast<size_t>(i)]->position() + glm::vec3(0, 0.6f, 0);
      btTransform from(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      btTransform to(btQuaternion::getIdentity(), btVector3(p.x, p.y - 1.2f, p.z));
      StaticsOnly cb(from.getOrigin(), to.getOrigin());
      cb.m_collisionFilterMask = 1;
      bw->convexSweepTest(&probe, from, to, cb, 0.0f);
      found += cb.hasHit();
    }
    const auto t2 = Clock::now();
    ++step;
    ours += t1 - t0;
    raw += t2 - t1;
  }
  benchmark::DoNotOptimize(found);
  const double probes = static_cast<double>(state.iterations()) * n;
  state.counters["us_per_probe"] = Us(ours) / probes;
  state.counters["bullet_us_per_probe"] = Us(raw) / probes;
  state.counters["ratio"] = Us(ours) / Us(raw);
}

// Hundreds of parked (inactive) copies must cost nothing: compare a step with and without them.
void BM_OurStepWithParkedPool(benchmark::State& state) {
  OurScene s;
  Scene& sc = s.engine.scene();
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    SceneObject* o = sc.CreateObject("pooled");
    o->transform()->SetPosition({0, 0.5f, 400});
    o->AddComponent<BoxCollider>();
    o->AddComponent<Rigidbody>();
    o->SetActive(false);
  }
  int step = 0;
  for (auto _ : state) {
    s.Drive(step++);
    s.world->PhysicsStep(kStep);
  }
  state.counters["objects"] = static_cast<double>(s.world->bulletObjectCount());
}

// What idle statics cost our layer per step: the check that nothing moved, alone.
void BM_IdleStaticCheck(benchmark::State& state) {
  OurScene s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.world->SyncTransforms();
  state.counters["statics"] = static_cast<double>(s.world->colliderCount());
}

}  // namespace

BENCHMARK(BM_IdleStaticCheck)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurStep)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurStepWithParkedPool)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Queries)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepCityScaling)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroundProbeScaling)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
