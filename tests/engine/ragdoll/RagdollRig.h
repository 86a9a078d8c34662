#pragma once
// A headless engine with physics and animation, a floor, and characters built the way the game
// builds them: a root holding the role (capsule body, animated model) and, beside it, the puppet.
#include <memory>
#include <string>

#include <gtest/gtest.h>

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
#include "engine/ragdoll/RagdollController.h"

namespace ragdolltest {

using namespace engine;

inline std::shared_ptr<AnimatorController> OneClip(const std::string& clip) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState(clip, content::HumanoidClips::Get(clip));
  EXPECT_TRUE(c->Compile()) << clip;
  return c;
}

struct Character {
  SceneObject* root = nullptr;
  SceneObject* role = nullptr;
  Animator* animator = nullptr;
  RagdollController* puppet = nullptr;
  Rigidbody* capsule = nullptr;

  Rigidbody* Muscle(RagdollMuscle m) const { return puppet->muscleBody(static_cast<int>(m)); }
  glm::vec3 Com(RagdollMuscle m) const {
    Rigidbody* b = Muscle(m);
    return b->position() + b->rotation() * puppet->muscle(m).centerOfMass;
  }
};

class RagdollScene : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld* world = engine.AddModule<PhysicsWorld>();
  AnimModule* anim = engine.AddModule<AnimModule>();
  Scene& scene = engine.scene();

  RagdollScene() {
    SceneObject* floor = scene.CreateObject("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
  }

  // A character playing `clip` at `pos` facing +Z; with a capsule, the role carries a dynamic
  // upright capsule body on layer 8 as the game's characters do.
  Character Make(const std::string& clip, glm::vec3 pos = glm::vec3(0.0f), bool capsule = false,
                 const std::string& name = "role") {
    Character c;
    c.root = scene.CreateObject(name + " root");
    c.root->transform()->SetPosition(pos);
    c.role = scene.CreateObject(name, c.root);
    if (capsule) {
      c.role->SetLayer(8);
      auto* col = c.role->AddComponent<CapsuleCollider>();
      col->SetHeight(1.8f);
      col->SetRadius(0.3f);
      col->SetCenter({0, 0.9f, 0});
      c.capsule = c.role->AddComponent<Rigidbody>();
      c.capsule->SetMass(70.0f);
      c.capsule->SetFreezeRotation(true);
    }
    SceneObject* model = content::Humanoid::Build(scene, content::HumanoidLook::Civilians, c.role);
    c.animator = model->GetComponent<Animator>();
    c.animator->SetController(OneClip(clip));
    SceneObject* puppetObj = scene.CreateObject("Puppet", c.root);
    c.puppet = puppetObj->AddComponent<RagdollController>();
    EXPECT_TRUE(c.puppet->Build(c.animator));
    return c;
  }

  void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0f + 0.5f)); }
};

}  // namespace ragdolltest
