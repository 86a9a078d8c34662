#pragma once
// A headless engine with a physics world and helpers to build small scenes in a line or two.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine::test {

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld* world = engine.AddModule<PhysicsWorld>();
  Scene& scene = engine.scene();

  SceneObject* Box(const char* name, glm::vec3 pos, glm::vec3 size, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetLayer(layer);
    o->transform()->SetPosition(pos);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }
  // A 200 x 1 x 200 floor whose top is at y = 0.
  SceneObject* Floor(int layer = 0) { return Box("floor", {0, -0.5f, 0}, {200, 1, 200}, layer); }

  SceneObject* Ball(const char* name, glm::vec3 pos, float radius = 0.5f, float mass = 1.0f) {
    SceneObject* o = scene.CreateObject(name);
    o->transform()->SetPosition(pos);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
  }
  // Seconds of simulated time at the engine's 30 fps headless frames.
  void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0f + 0.5f)); }
};

}  // namespace engine::test
