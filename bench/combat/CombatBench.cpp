// Fifty roles firing at once, rifles, shotguns and laser guns mixed, two lines of them facing each
// other across a street: what one shot's queries cost through the weapon (the aimed ray, the
// cone's overlap and angle test, the beam's tick) against Bullet's own ray test of the same rays
// in the same world. `ratio` is ours over Bullet's, per shot.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/Beam.h"
#include "game/combat/CombatLog.h"
#include "game/combat/Weapon.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"

namespace {

using game::AnimatorStates;
using RT = AnimatorStates::RoleType;
using WT = AnimatorStates::WeaponType;
using Clock = std::chrono::steady_clock;

constexpr int kRoles = 50;
constexpr WT kMix[3] = {WT::AK47, WT::霰弹猎枪, WT::镭射枪};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Battle {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* world = nullptr;
  std::vector<game::Weapon*> guns;

  Battle() {
    engine::Prefs::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine = std::make_unique<engine::Engine>();
    world = engine->AddModule<engine::PhysicsWorld>();
    engine->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::frostbeam, [](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("Beam");
      engine::SceneObject* v = s.CreateObject("BeamVisual", o);
      v->AddComponent<game::Beam>()->_lineRender = v->AddComponent<engine::LineRenderer>();
      v->SetActive(false);
      return o;
    });
    engine::Scene& s = engine->scene();
    {
      engine::Scene::BuildScope scope(s);
      engine::SceneObject* ground = s.CreateObject("Ground");
      ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
      ground->AddComponent<engine::BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
      // The street's buildings behind each line, where the misses end.
      for (int side = -1; side <= 1; side += 2)
        for (int b = 0; b < 10; ++b) {
          engine::SceneObject* o = s.CreateObject("Building");
          o->transform()->SetPosition({static_cast<float>(b) * 12.0f - 54.0f, 6.0f, static_cast<float>(side) * 18.0f});
          o->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 12.0f, 8.0f});
        }
      s.CreateObject("GameFacade")->AddComponent<game::GameFacade>();
    }
    for (int i = 0; i < kRoles; ++i) {
      // Reds on one side of the street, blacks on the other, facing across it.
      const bool red = i % 2 == 0;
      const float x = static_cast<float>(i / 2) * 2.0f - 24.0f;
      guns.push_back(Role(s, red ? RT::红色_乡下人 : RT::黑色_黑手党, {x, 0.0f, red ? -6.0f : 6.0f}, red ? 0.0f : 180.0f,
                          kMix[(i / 2) % 3]));
    }
    engine->RunFrames(2);
  }
  ~Battle() {
    engine.reset();
    game::GameFacade::ResetShared();
    game::CombatLog::Reset();
  }

  static game::Weapon* Role(engine::Scene& s, RT type, glm::vec3 at, float yaw, WT weapon) {
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* root = s.CreateObject("role root");
    engine::SceneObject* obj = s.CreateObject("role", root);
    auto* cap = obj->AddComponent<engine::CapsuleCollider>();
    cap->SetRadius(0.3f);
    cap->SetHeight(1.8f);
    cap->SetCenter({0.0f, 0.9f, 0.0f});
    auto* body = obj->AddComponent<engine::Rigidbody>();
    body->SetMass(70.0f);
    body->SetFreezeRotation(true);
    auto* info = obj->AddComponent<game::PlayerInfo>();
    obj->AddComponent<game::PlayerController>()->groundLayers = 1u;
    info->roleType = type;
    info->AIOff = true;
    info->maxHp = 1e9f;  // nobody falls: every shot meets someone
    info->farweaponType = weapon;
    engine::SceneObject* chest = s.CreateObject("EffectPos", obj);
    chest->transform()->SetLocalPosition({0.0f, 1.35f, 0.0f});
    info->effectPos = chest;
    engine::SceneObject* aim = s.CreateObject("PlayerCameraRoot", obj);
    aim->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
    info->PlayerCameraRoot = aim;
    engine::SceneObject* w = s.CreateObject("gun", obj);
    w->transform()->SetLocalPosition({0.2f, 1.3f, 0.4f});
    auto* gun = w->AddComponent<game::Weapon>();
    gun->weaponType = weapon;
    root->SetLayerRecursively(AnimatorStates::GroupLayer(type));
    root->transform()->SetPositionAndRotation(at, engine::Mathf::Euler(0.0f, yaw, 0.0f));
    return gun;
  }

  // Every role fires once: its shot's queries, or for a beam one tick along its ray.
  int Volley() {
    int n = 0;
    for (game::Weapon* g : guns) {
      g->nowButtle = g->maxMagazineClip;
      if (g->weaponDetail.moreDamage == AnimatorStates::MoreDamageType::激光射线模式) {
        if (!g->lightAttack) g->EnterAttack();
        g->lightTime = 1.0f;
        g->OnUpdate();
      } else {
        g->EnterAttack();
      }
      ++n;
    }
    return n;
  }
};

void BM_VolleyQueries(benchmark::State& state) {
  Battle b;
  btCollisionWorld* bw = b.world->bulletWorld();
  // The rays each weapon last cast (a cone's own query is its overlap; Bullet's baseline casts
  // the shooter's forward ray for it).
  b.Volley();
  Clock::duration ours{}, raw{};
  int shots = 0, found = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    shots += b.Volley();
    const auto t1 = Clock::now();
    for (game::Weapon* g : b.guns) {
      const glm::vec3 o = g->ray.origin, e = g->ray.origin + g->ray.direction * 1000.0f;
      btCollisionWorld::ClosestRayResultCallback cb(btVector3(o.x, o.y, o.z), btVector3(e.x, e.y, e.z));
      bw->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
      found += cb.hasHit();
    }
    const auto t2 = Clock::now();
    ours += t1 - t0;
    raw += t2 - t1;
  }
  benchmark::DoNotOptimize(found);
  const double n = static_cast<double>(shots);
  state.counters["per_shot_us"] = Us(ours) / n;
  state.counters["bullet_ray_us"] = Us(raw) / n;
  state.counters["ratio"] = Us(ours) / Us(raw);
  state.counters["hits_logged"] = static_cast<double>(game::CombatLog::totalHits());
}
BENCHMARK(BM_VolleyQueries)->Unit(benchmark::kMicrosecond);

// The same, one kind of weapon at a time (0 rifles, 1 shotguns, 2 beams): which query costs what.
void BM_ShotKind(benchmark::State& state) {
  Battle b;
  btCollisionWorld* bw = b.world->bulletWorld();
  const WT kind = kMix[state.range(0)];
  std::vector<game::Weapon*> only;
  for (game::Weapon* g : b.guns)
    if (g->weaponType == kind) only.push_back(g);
  b.guns = only;
  b.Volley();
  Clock::duration ours{}, raw{};
  int shots = 0, found = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    shots += b.Volley();
    const auto t1 = Clock::now();
    for (game::Weapon* g : b.guns) {
      const glm::vec3 o = g->ray.origin, e = g->ray.origin + g->ray.direction * 1000.0f;
      btCollisionWorld::ClosestRayResultCallback cb(btVector3(o.x, o.y, o.z), btVector3(e.x, e.y, e.z));
      bw->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
      found += cb.hasHit();
    }
    const auto t2 = Clock::now();
    ours += t1 - t0;
    raw += t2 - t1;
  }
  benchmark::DoNotOptimize(found);
  state.counters["per_shot_us"] = Us(ours) / static_cast<double>(shots);
  state.counters["ratio"] = Us(ours) / Us(raw);
}
BENCHMARK(BM_ShotKind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
