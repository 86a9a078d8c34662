#pragma once
// Vehicles without the game's content: the role fixture's world (floor, facade, roles as the
// templates make them) and a car put together as the car templates put one together.
#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/character/CarCollider.h"
#include "game/character/RoleLifeFixture.h"
#include "game/vehicles/CarController.h"

namespace vehicletest {

using game::AnimatorStates;
using game::CarController;
using rolelife::Role;
using RT = AnimatorStates::RoleType;
using DS = AnimatorStates::DownCarState;

class VehicleTest : public rolelife::RoleLifeTest {
 protected:
  // A 1500 kg car at `at` facing +z: four wheels (0, 1 in front), its door spot on the left.
  CarController* MakeCar(glm::vec3 at, int wheels = 4, const std::string& name = "car") {
    engine::Scene& s = S();
    CarController* cc = nullptr;
    {
      engine::Scene::BuildScope scope(s);
      engine::SceneObject* root = s.CreateObject(name);
      root->SetLayer(AnimatorStates::car_layer);
      root->transform()->SetPosition(at);
      auto* body = root->AddComponent<engine::Rigidbody>();
      body->SetMass(1500.0f);
      auto* box = root->AddComponent<engine::BoxCollider>();
      box->SetCenter({0.0f, 0.85f, 0.0f});
      box->SetSize({1.8f, 1.0f, 4.2f});
      cc = root->AddComponent<CarController>();
      root->AddComponent<game::CarCollider>()->cc = cc;
      cc->rig = body;
      cc->carCollider = root;
      cc->PlayerCameraRoot = root;
      auto point = [&](const char* n, glm::vec3 local) {
        engine::SceneObject* p = s.CreateObject(n, root);
        p->transform()->SetLocalPosition(local);
        return p;
      };
      cc->readyUpCarPos = point("readyUpCarPos", {-1.6f, 0.0f, 0.2f});
      cc->sit = point("sit", {-0.4f, 1.2f, 0.0f});
      cc->leftHand = point("leftHand", {-0.6f, 1.1f, 0.5f});
      cc->rightHand = point("rightHand", {-0.2f, 1.1f, 0.5f});
      cc->foot1 = point("foot1", {-0.55f, 0.5f, 0.8f});
      cc->foot2 = point("foot2", {-0.25f, 0.5f, 0.8f});
      const glm::vec3 places4[] = {{-0.75f, 0.5f, 1.4f}, {0.75f, 0.5f, 1.4f}, {-0.75f, 0.5f, -1.4f}, {0.75f, 0.5f, -1.4f}};
      const glm::vec3 places2[] = {{0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, -1.0f}};
      for (int i = 0; i < wheels; ++i) {
        engine::SceneObject* w = point("wheel", wheels == 2 ? places2[i] : places4[i]);
        w->SetLayer(AnimatorStates::car_layer);
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = 0.35f;
        cc->wheelColliders.push_back(wc);
        cc->wheelTransform.push_back(point("wheelMesh", glm::vec3(0.0f)));
      }
    }
    Frames(1);
    return cc;
  }
  // Seats r at once, as a brain or a spawner does.
  void Seat(CarController* cc, Role& r) {
    cc->QuickUpCar(r.info);
    Frames(1);
  }
  float Torque(CarController* cc, int i) const { return cc->wheelColliders[static_cast<size_t>(i)]->motorTorque; }
  float Brake(CarController* cc, int i) const { return cc->wheelColliders[static_cast<size_t>(i)]->brakeTorque; }
  // One frame of the vehicle's own step at a forward speed of kmh, the body kept at that speed.
  void StepAt(CarController* cc, float kmh) {
    cc->rig->SetVelocity(cc->transform()->forward() * (kmh / 3.6f));
    cc->velocityDir = kmh / 3.6f;
    cc->OnUpdate();
  }
};

}  // namespace vehicletest
