/*
 * Builds a running engine without a window for the movement tests and offers the pieces a case
 * puts into it: boxes, a floor and a character made of a capsule, a body and its controllers.
 * SetUp must have run before any helper is used, because each of them reaches the scene through
 * engine_. A case then changes the returned objects, advances time with Frames and reads the
 * results back from the same pointers.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/AnimationBase.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"

namespace motiontest {

// A headless engine with input, physics and animation, the game facade (whose registry runs the
// locomotion) and helpers for floors and a bare capsule character.
class MotionTest : public ::testing::Test {
 protected:
  // Clears the shared state first, so nothing left by an earlier test leaks in. AddFacade is
  // virtual and is called here, not in a constructor, so a derived fixture's override takes
  // effect.
  void SetUp() override {
    ResetAll();
    engine_ = std::make_unique<engine::Engine>();
    input_ = engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    engine::Scene& s = engine_->scene();
    engine::Scene::BuildScope scope(s);
    facade_ = AddFacade(s.CreateObject("GameFacade"));
  }
  // The scene's facade; a fixture may give a facade of its own that records what it is asked.
  virtual game::GameFacade* AddFacade(engine::SceneObject* o) { return o->AddComponent<game::GameFacade>(); }
  // The engine goes before the shared state is reset, so no scene object is left while that
  // happens. A case may call TearDown and SetUp itself to start again; pointers from before are
  // then invalid.
  void TearDown() override {
    engine_.reset();
    ResetAll();
  }
  static void ResetAll() {
    engine::Prefs::Reset();
    engine::Log::Reset();
    game::GameFacade::ResetShared();
  }

  engine::Engine& E() { return *engine_; }
  engine::Scene& S() { return engine_->scene(); }

  engine::SceneObject* Box(const std::string& name, glm::vec3 center, glm::vec3 size, glm::vec3 euler = glm::vec3(0.0f)) {
    engine::SceneObject* o = S().CreateObject(name);
    o->transform()->SetPositionAndRotation(center, engine::Mathf::Euler(euler));
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  // Centred at -0.5 with a height of 1, so its top lies exactly at y = 0.
  engine::SceneObject* Floor() { return Box("Floor", {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}); }

  // The physics object of a character without a model: the driver is a bare AnimationBase,
  // which always reports its animation as grounded.
  struct Character {
    // Bare pointers into the scene: they end with the root object or the engine, whichever goes
    // first.
    engine::SceneObject* root = nullptr;
    game::PlayerInfo* info = nullptr;
    game::PlayerController* pc = nullptr;
    engine::Rigidbody* body = nullptr;
    game::AnimationBase* driver = nullptr;
  };
  Character MakeCharacter(glm::vec3 pos, float yaw = 0.0f) {
    Character c;
    engine::Scene::BuildScope scope(S());
    c.root = S().CreateObject("Character");
    c.root->SetLayer(6);
    c.root->transform()->SetPositionAndRotation(pos, engine::Mathf::Euler(0.0f, yaw, 0.0f));
    auto* cap = c.root->AddComponent<engine::CapsuleCollider>();
    cap->SetRadius(0.3f);
    cap->SetHeight(1.8f);
    // Half the height of 1.8, so the capsule's bottom sits at the root and pos is where the feet
    // are.
    cap->SetCenter({0.0f, 0.9f, 0.0f});
    c.body = c.root->AddComponent<engine::Rigidbody>();
    c.body->SetMass(70.0f);
    c.info = c.root->AddComponent<game::PlayerInfo>();
    c.pc = c.root->AddComponent<game::PlayerController>();
    // A mask of bit 0 only, while the character is on layer 6, so its own capsule is not taken for
    // ground or wall.
    c.pc->groundLayers = 1u;
    c.pc->wallRunLayers = 1u;
    engine::SceneObject* model = S().CreateObject("Model", c.root);
    c.driver = model->AddComponent<game::AnimationBase>();
    c.pc->SetCharacterAnimation(c.driver);
    return c;
  }

  void Frames(int n) { engine_->RunFrames(n); }
  static float Now() { return static_cast<float>(engine::Time::time()); }

  // Owns the modules and the scene; input_ and facade_ below only point into it.
  std::unique_ptr<engine::Engine> engine_;
  engine::InputModule* input_ = nullptr;
  game::GameFacade* facade_ = nullptr;
};

}  // namespace motiontest
