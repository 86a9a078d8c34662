/*
 * Gives each combat test a fresh engine, scene and facade, and wipes the process-wide state around
 * it. SetUp builds the world in order: reset, seed, modules, templates, floor, facade. Tests then
 * place characters with Spawn, pick a weapon with Carried and advance the simulation with Frames
 * or Seconds. Nothing moves between those calls, so a test must run frames before it checks an
 * effect that takes time.
 */
#pragma once
// Combat on the real characters: the character and combat templates in a headless engine with a
// floor, the facade's pool filled from them, and helpers to spawn characters and run time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/character/CharacterTemplate.h"
#include "content/combat/CombatTemplates.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/CombatLog.h"
#include "game/combat/Weapon.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/facade/GameFacade.h"
#include "game/platform/SDKManager.h"

namespace combatcontent {

using game::AnimatorStates;
using RT = AnimatorStates::RoleType;
using WT = AnimatorStates::WeaponType;

class CombatContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    // A fixed seed makes draws from the global generator repeat from run to run.
    engine::Random::Global().Seed(11);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    content::CharacterTemplate::Register(*engine_);
    content::CombatTemplates::Register(*engine_);
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* floor = S().CreateObject("Floor");
    // Centred half a metre down and one metre high, the box has its top at y = 0, the height tests
    // spawn at.
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 1.0f, 200.0f});
    facade_ = S().CreateObject("GameFacade")->AddComponent<game::GameFacade>();
  }
  void TearDown() override {
    // The engine goes first, so its scene is torn down before the shared state is reset; facade_
    // dangles from here on.
    engine_.reset();
    ResetAll();
  }
  static void ResetAll() {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
    game::SDKManager::ResetShared();
    game::CombatLog::Reset();
  }
  engine::Scene& S() { return engine_->scene(); }
  void Frames(int n) { engine_->RunFrames(n); }
  // Counts 30 frames to a second and rounds to the nearest: 2.2 s gives 66 frames, where plain
  // truncation could lose one to float error.
  void Seconds(float s) { Frames(static_cast<int>(s * 30.0f + 0.5f)); }

  // A character from its template at `at` facing yaw, set up by its first frame.
  game::PlayerInfo* Spawn(RT type, glm::vec3 at, float yaw = 0.0f) {
    const std::string path = type == RT::主角 ? content::CharacterTemplate::kPlayerPath
                                             : game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::RoleTemplateKey(type);
    engine::SceneObject* root = engine_->Instantiate(path, at, engine::Mathf::Euler(0.0f, yaw, 0.0f));
    if (!root) return nullptr;
    Frames(1);
    return root->GetComponentInChildren<game::PlayerInfo>();
  }
  // Null if no carried weapon has this type; empty slots are skipped.
  static game::Weapon* Carried(game::PlayerInfo* p, WT type) {
    for (const auto& w : p->weapons)
      if (w && w->weaponType == type) return dynamic_cast<game::Weapon*>(w.get());
    return nullptr;
  }

  std::unique_ptr<engine::Engine> engine_;
  game::GameFacade* facade_ = nullptr;
};

}  // namespace combatcontent
