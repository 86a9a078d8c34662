// The vehicle templates: one for every car key the pool loads and every wreck it lists, each with
// the parts the vehicle's steps reach, and the console names that pick them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/vehicles/VehicleContent.h"
#include "content/vehicles/VehicleTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/anim/AnimationPlayer.h"
#include "game/character/CarCollider.h"
#include "game/combat/Weapon.h"
#include "game/core/ResoucePool.h"
#include "game/vehicles/CarController.h"

namespace {

using content::VehicleTemplates;
using game::AnimatorStates;
using CI = AnimatorStates::CarIndex;

// Gives each test a fresh engine with a physics world and the registered templates, so objects
// built by one test cannot be found by another.
class VehicleTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log level is shared by the whole process, which is why TearDown resets it for the tests
    // that follow.
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine_.AddModule<engine::PhysicsWorld>();
    VehicleTemplates::Register(engine_);
  }
  void TearDown() override { engine::Log::Reset(); }
  engine::SceneObject* Build(const std::string& key) {
    // Pool keys such as "car/Taxi" lack the prefab prefix, which is added here to form the path
    // the engine instantiates.
    return engine_.Instantiate(game::ResoucePool::PREFIX_PREFAB + key, glm::vec3(0.0f));
  }
  engine::Engine engine_;
};

TEST_F(VehicleTemplateTest, EveryCarKeyOfThePoolBuildsADriveableVehicle) {
  int cars = 0, wrecks = 0;
  for (const std::string& key : game::ResoucePool::StartupKeys()) {
    // The startup list also holds keys that are not vehicles. Wreck keys begin with "car/" too, so
    // they pass this filter and are split off below, before the checks that need a controller.
    if (key.rfind("car/", 0) != 0) continue;
    SCOPED_TRACE(key);
    engine::SceneObject* root = Build(key);
    ASSERT_NE(root, nullptr);
    auto* cc = root->GetComponent<game::CarController>();
    if (key.rfind("car/deadCar/", 0) == 0) {
      ++wrecks;
      // A wreck must not be driveable: it carries a tag in place of a controller, and its object
      // is named after the last part of its key, so "car/deadCar/DestroyedTaxi" gives
      // "DestroyedTaxi".
      EXPECT_EQ(cc, nullptr);
      auto* tag = root->GetComponent<content::VehicleTag>();
      ASSERT_NE(tag, nullptr);
      EXPECT_TRUE(tag->wreck);
      EXPECT_EQ(root->name, key.substr(std::string("car/deadCar/").size()));
      continue;
    }
    ++cars;
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->PlayerCameraRoot.get(), root);
    EXPECT_EQ(cc->rig->gameObject(), root);
    EXPECT_EQ(cc->wheelColliders.size(), 4u);
    EXPECT_EQ(cc->wheelTransform.size(), 4u);
    for (const auto& w : cc->wheelColliders) EXPECT_EQ(w->gameObject()->layer(), AnimatorStates::car_layer);
    // A relay on every collider object, pointing at this vehicle.
    auto* relay = cc->carCollider->GetComponent<game::CarCollider>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->cc.get(), cc);
    for (auto* p : {cc->readyUpCarPos.get(), cc->sit.get(), cc->leftHand.get(), cc->rightHand.get(), cc->foot1.get(),
                    cc->foot2.get(), cc->effectPos.get(), cc->centerMass.get()})
      EXPECT_NE(p, nullptr);
    EXPECT_FALSE(cc->otherAnim.empty());  // the door
    EXPECT_TRUE(cc->leaveSound);
    EXPECT_TRUE(cc->audioSource);
    // Its wreck is one the pool lends.
    const std::string wreck = "car/deadCar/" + std::string(AnimatorStates::Name(cc->carDeadIndex));
    const auto& keys = game::ResoucePool::StartupKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), wreck), keys.end()) << wreck;
    // Works in both directions: a police car without the flag fails, and so does any other type
    // that has it.
    EXPECT_EQ(cc->isPolice, cc->cartype == CI::PoliceCar);
  }
  // The exact counts also catch an empty or shortened key list, for which the loop would pass
  // without checking much. Adding a vehicle to the list means raising them.
  EXPECT_EQ(cars, 9);
  EXPECT_EQ(wrecks, 9);
}

TEST_F(VehicleTemplateTest, TheMotorcycleHasTwoWheelsAndTheHelicopterItsGuns) {
  engine::SceneObject* bike = engine_.Instantiate(VehicleTemplates::kMotoPath, glm::vec3(0.0f));
  ASSERT_NE(bike, nullptr);
  auto* moto = bike->GetComponent<game::CarController>();
  EXPECT_EQ(moto->wheelColliders.size(), 2u);
  EXPECT_EQ(moto->cartype, CI::moto);
  engine::SceneObject* heli = engine_.Instantiate(VehicleTemplates::kPlanePath, glm::vec3(0.0f));
  ASSERT_NE(heli, nullptr);
  auto* plane = heli->GetComponent<game::CarController>();
  EXPECT_EQ(plane->CarType, 2);
  EXPECT_TRUE(plane->wheelColliders.empty());
  int guns = 0, rockets = 0;
  // The weapons are searched for through the object's children. Each comparison adds 0 or 1, so
  // one pass counts both kinds.
  for (game::Weapon* w : heli->GetComponentsInChildren<game::Weapon>()) {
    guns += w->weaponType == AnimatorStates::WeaponType::飞机机枪;
    rockets += w->weaponType == AnimatorStates::WeaponType::飞机火箭弹;
  }
  EXPECT_EQ(guns, 1);
  EXPECT_EQ(rockets, 2);
  EXPECT_FALSE(plane->otherAnim.empty());  // the rotor
}

// Short names, names ending in "_Normal" and full keys lead to the same template. Matching is
// case-sensitive, so "taxi" finds nothing, and neither does an empty name.
TEST(VehicleNames, AModelNameAndItsPoolKeyPickTheSameTemplate) {
  struct Case {
    const char* name;
    const char* key;  // null: no such vehicle
  } cases[] = {{"Taxi", "car/Taxi"},
               {"Taxi_Normal", "car/Taxi"},
               {"car/Taxi", "car/Taxi"},
               {"PoliceCar", "car/PoliceCar"},
               {"PoliceCar_Normal", "car/PoliceCar"},
               {"policecrew", "car/roleCar/PoliceCar"},
               {"plane", "car/special/Helicopter"},
               {"moto", "car/special/Motorcycle"},
               {"Hummer", nullptr},
               {"taxi", nullptr},
               {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VehicleTemplates::Kind* k = VehicleTemplates::Find(c.name);
    if (!c.key) {
      EXPECT_EQ(k, nullptr);
      continue;
    }
    // Stops here on a missing template, as the next line reads through the pointer.
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(std::string(k->key), c.key);
  }
}

TEST(VehicleTable, EachModelDrivesLikeItself) {
  // These are relations between table rows, not fixed values, so the figures can be tuned as long
  // as the models keep their order. Dividing by mass matters for the first one: 1.5 times the
  // torque on 2.2 times the mass pulls only about 0.68 as hard.
  const auto& ferrari = VehicleTemplates::Of(CI::Ferrari);
  const auto& van = VehicleTemplates::Of(CI::Van);
  const auto& limo = VehicleTemplates::Of(CI::Limusine);
  // Torque per tonne: the sports car pulls hardest, the van least; the van is the heaviest.
  EXPECT_GT(ferrari.carSpeed / ferrari.mass, 1.3f * van.carSpeed / van.mass);
  EXPECT_GT(ferrari.maxSpeed, van.maxSpeed);
  EXPECT_GT(ferrari.carAngleSeed, van.carAngleSeed);
  EXPECT_GT(van.mass, ferrari.mass * 2.0f);
  EXPECT_GT(limo.size.x, 6.5f);
}

}  // namespace
