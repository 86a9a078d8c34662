// Getting in and out: the player's request and the walk to the door, every way out, throwing a
// driver out, and the calls a way out makes once.
#include "game/vehicles/VehicleFixture.h"

#include "engine/physics/Collider.h"
#include "game/character/FollowCameraRig.h"
#include "game/vehicles/DoorWalk.h"

namespace vehicletest {
namespace {

class CarBoarding : public VehicleTest {
 protected:
  // On foot, upright at the door spot's place, free of the car.
  void ExpectOnFoot(const Role& r, CarController* cc, glm::vec3 door) {
    EXPECT_FALSE(r.info->Cc);
    EXPECT_EQ(r.root->transform()->parent(), nullptr);
    EXPECT_FALSE(r.info->RoleCollider->isTrigger());
    EXPECT_FALSE(r.info->Rgbody->isKinematic());
    EXPECT_FALSE(r.pc->isCar);
    (void)cc;
    EXPECT_LT(glm::distance(r.root->transform()->position(), door), 0.05f);
    const glm::vec3 up = r.root->transform()->up();
    EXPECT_GT(up.y, 0.999f);
  }
};

TEST_F(CarBoarding, ThePlayerWalksToTheDoorAndIsSeatedWithTheCarJoystickAndCamera) {
  Role p = Player({0.0f, 0.0f, -8.0f});
  Frames(10);  // settle on the floor
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  int seatedCalls = 0;
  // Refused while the stick is pushed.
  p.info->state.inputValue = {0.3f, 0.0f};
  cc->UpCar(p.info, [&] { ++seatedCalls; });
  EXPECT_FALSE(p.info->Cc);
  p.info->state.inputValue = {0.0f, 0.0f};
  cc->UpCar(p.info, [&] { ++seatedCalls; });
  ASSERT_EQ(p.info->Cc.get(), cc);
  // With no brain of its own the player gets the door walk.
  auto* walk = p.obj->GetComponent<game::DoorWalk>();
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->walking());
  EXPECT_TRUE(facade_->IsRegistered(cc));
  EXPECT_FALSE(cc->atInCar);
  // The walk steers the role's input: round the car's side first, since it starts behind it.
  Frames(1);
  const glm::vec3 door = cc->readyUpCarPos->transform()->position();
  const glm::vec3 move = p.info->state.move;
  EXPECT_GT(glm::length(move), 0.5f);
  EXPECT_LT(glm::dot(glm::normalize(move), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f);  // out to the left
  // (These roles have no animated model, so no root motion carries them: put it beside the door.)
  p.root->transform()->SetPosition(door + glm::vec3(-0.3f, 0.0f, 0.1f));
  Frames(2);
  EXPECT_TRUE(cc->atInCar);
  EXPECT_TRUE(cc->upCar);
  EXPECT_EQ(cc->playerInfo.get(), p.info);
  EXPECT_EQ(seatedCalls, 1);
  EXPECT_TRUE(p.pc->isCar);
  EXPECT_TRUE(p.info->RoleCollider->isTrigger());
  EXPECT_TRUE(p.info->Rgbody->isKinematic());
  EXPECT_EQ(p.pc->zoom, 10.0f);
  EXPECT_TRUE(p.pc->LockCameraPosition);
  // The player rides along.
  EXPECT_TRUE(p.root->transform()->IsChildOf(cc->transform()));
  cc->DownCar(DS::Normal);
  ExpectOnFoot(p, cc, cc->readyUpCarPos->transform()->position());
  EXPECT_FALSE(p.pc->LockCameraPosition);
  EXPECT_FALSE(facade_->IsRegistered(cc));
  // Entering again keeps the same top speed.
  facade_->userData.carMaxSpeed_Sp = 2;
  Seat(cc, p);
  cc->gas = true;
  StepAt(cc, 139.0f);
  EXPECT_GT(Torque(cc, 0), 0.0f);
  StepAt(cc, 141.0f);  // 100 × 1.4
  EXPECT_EQ(Torque(cc, 0), 0.0f);
  cc->DownCar(DS::Normal);
  Seat(cc, p);
  StepAt(cc, 141.0f);
  EXPECT_EQ(Torque(cc, 0), 0.0f);
}

TEST_F(CarBoarding, AMovementKeyGivesTheWalkUp) {
  Role p = Player({-6.0f, 0.0f, -6.0f});
  Frames(10);
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  cc->UpCar(p.info, nullptr);
  Frames(5);
  engine::InputModule::Current()->QueueKey(engine::KeyCode::D, true);
  Frames(3);
  engine::InputModule::Current()->QueueKey(engine::KeyCode::D, false);
  EXPECT_FALSE(p.info->Cc);
  EXPECT_FALSE(p.info->AIOff);
  Seconds(5.0f);
  EXPECT_FALSE(cc->atInCar);
}

TEST_F(CarBoarding, TheCameraLooksAheadDrivingForwardAndBackFromTheFrontWhenReversing) {
  Role p = Player({-6.0f, 0.0f, 0.0f});
  engine::SceneObject* rigObj = S().CreateObject("PlayerFollowCamera");
  auto* framing = rigObj->AddComponent<game::CameraFraming>();
  auto* rig = rigObj->AddComponent<game::FollowCameraRig>();
  p.pc->SetCamera(rig, framing, 5.0f, p.root->transform());
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  cc->transform()->SetRotation(engine::Mathf::Euler(0.0f, 40.0f, 0.0f));
  Seat(cc, p);
  ASSERT_TRUE(p.pc->LockCameraPosition);
  struct Case {
    float kmh;  // along the car's heading; negative backs
    float yaw;  // where the camera's target looks
  } cases[] = {{30.0f, 40.0f}, {-5.0f, 40.0f}, {-20.0f, 220.0f}, {10.0f, 40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    // The rig swings round a little every frame.
    for (int i = 0; i < 200; ++i) {
      StepAt(cc, c.kmh);
      p.pc->CameraRotation();
    }
    EXPECT_EQ(cc->carForwording, c.kmh / 3.6f > -3.0f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(p.pc->cameraTargetYaw, c.yaw), 0.0f, 1.0f);
  }
}

enum class Way { GetOut, ThrownOut, DeathInSeat, Removed, PoliceDriver, MissionTakesBack };

TEST_F(CarBoarding, EveryWayOutLeavesTheDriverOnFootAndTheSeatAsItShouldBe) {
  struct Case {
    Way way;
    const char* name;
    bool seatTaken;      // atInCar afterwards
    bool newDriver;      // the role that threw the driver out drives
    bool carGone;        // back to the pool / removed
    int policeActCalls;  // the dismount or delivery call
  } cases[] = {
      {Way::GetOut, "get out", false, false, false, 0},
      {Way::ThrownOut, "thrown out", true, true, false, 0},
      {Way::DeathInSeat, "death in the seat", false, false, false, 0},
      {Way::Removed, "vehicle removed", false, false, true, 0},
      {Way::PoliceDriver, "police driver at the player", false, false, false, 1},
      {Way::MissionTakesBack, "mission takes it back", false, false, true, 0},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20.0f;
    Role driver = Civilian({x - 6.0f, 0.0f, 0.0f}, "driver");
    CarController* cc = MakeCar({x, 0.0f, 0.0f});
    Seat(cc, driver);
    ASSERT_TRUE(cc->upCar);
    const glm::vec3 door = cc->readyUpCarPos->transform()->position();
    int calls = 0, delivered = 0;
    Role other;
    switch (c.way) {
      case Way::GetOut: cc->DownCar(DS::Normal); break;
      case Way::ThrownOut:
        other = Civilian({x - 3.0f, 0.0f, 0.0f}, "thief");
        other.info->Cc = cc;
        other.info->UpCar();  // arriving at the door with the seat taken
        break;
      case Way::DeathInSeat: driver.info->VerdictDead(nullptr, 1000.0f); break;
      case Way::Removed: cc->DeleteCar(nullptr); break;
      case Way::PoliceDriver: cc->PoliceDownCar([&] { ++calls; }); break;
      case Way::MissionTakesBack: cc->TaskDownCar([&] { ++delivered; }); break;
    }
    Frames(6);
    ExpectOnFoot(driver, cc, door);
    EXPECT_EQ(cc->atInCar, c.seatTaken);
    EXPECT_EQ(cc->upCar, c.newDriver);
    EXPECT_EQ(cc->playerInfo.get(), c.newDriver ? other.info : nullptr);
    if (c.newDriver) {
      EXPECT_EQ(other.info->Cc.get(), cc);
      EXPECT_TRUE(facade_->IsRegistered(cc));
    } else {
      EXPECT_FALSE(facade_->IsRegistered(cc));
      // Left braked: nothing drives it any more.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), cc->brakeTorque);
    }
    EXPECT_EQ(!cc->gameObject()->activeSelf(), c.carGone);
    EXPECT_EQ(calls, c.policeActCalls);
    EXPECT_EQ(delivered, c.way == Way::MissionTakesBack ? 1 : 0);
  }
}

// Mended: nothing cleared the dismount and delivery calls, so a delivered car that came back
// from the pool as traffic called them again at a later exit.
TEST_F(CarBoarding, TheDismountAndDeliveryCallsRunOnceAndAreForgottenByInit) {
  Role driver = Civilian({-6.0f, 0.0f, 0.0f}, "driver");
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, driver);
  int dismounts = 0;
  cc->PoliceDownCar([&] { ++dismounts; });
  EXPECT_EQ(dismounts, 1);
  Seat(cc, driver);
  cc->DownCar(DS::Normal);
  EXPECT_EQ(dismounts, 1);

  int delivered = 0;
  Seat(cc, driver);
  cc->TaskDownCar([&] { ++delivered; });
  Frames(2);
  EXPECT_EQ(delivered, 1);
  // Back from the pool as traffic: the next driver gets out and nothing else happens.
  cc->gameObject()->SetActive(true);
  cc->Init();
  EXPECT_FALSE(cc->policeAct);
  EXPECT_FALSE(cc->callback);
  Seat(cc, driver);
  cc->DownCar(DS::Normal);
  Frames(2);
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(cc->gameObject()->activeSelf());
  // Set but not yet called when the car went back: Init forgets it too.
  cc->policeAct = [&] { ++dismounts; };
  cc->Init();
  Seat(cc, driver);
  cc->DownCar(DS::Normal);
  EXPECT_EQ(dismounts, 1);
}

TEST_F(CarBoarding, ThrowingOutADriverPlaysNoDoorAndLeavesTheFormerDriverArmed) {
  Role driver = Civilian({-6.0f, 0.0f, 0.0f}, "driver");
  rolelife::FakeWeapon* gun = AddWeapon(driver, AnimatorStates::WeaponType::格洛克手枪);
  driver.info->NowWeapon = gun;
  gun->gameObject()->SetActive(true);
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, driver);
  EXPECT_FALSE(gun->gameObject()->activeSelf());  // hidden in the seat
  Role thief = Player({-3.0f, 0.0f, 0.0f});
  thief.info->Cc = cc;
  thief.info->UpCar();
  EXPECT_TRUE(gun->gameObject()->activeSelf());
  EXPECT_EQ(cc->playerInfo.get(), thief.info);
  EXPECT_TRUE(cc->upCar);
  EXPECT_EQ(thief.pc->zoom, 10.0f);
}

}  // namespace
}  // namespace vehicletest
