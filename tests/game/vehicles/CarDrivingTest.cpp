// The car's frame step: the gear and torque table, the player's throttle, brake and reverse, the
// stop request, the motorcycle's one driven wheel, the computer driver's steering and obstacle test.
#include "game/vehicles/VehicleFixture.h"

#include "engine/core/Time.h"
#include "game/character/RoleAIBase.h"

namespace vehicletest {
namespace {

TEST(CarGearTable, GearAndTorqueBySpeedAndSkill) {
  struct Case {
    float s, k;
    int gear;
    float torque;
  } cases[] = {
      {0.0f, 1.0f, 0, 1000.0f},   {9.0f, 1.6f, 0, 1000.0f},   {9.99f, 1.6f, 0, 1000.0f},
      {10.0f, 1.6f, 1, 1760.0f},  {20.0f, 1.0f, 1, 1100.0f},  {20.01f, 1.0f, 2, 1200.0f},
      {45.0f, 1.0f, 2, 1200.0f},  {45.01f, 1.2f, 3, 1560.0f}, {70.0f, 1.0f, 3, 1300.0f},
      {70.01f, 1.0f, 4, 1400.0f}, {200.0f, 1.4f, 4, 1960.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " km/h, skill factor " << c.k);
    EXPECT_EQ(CarController::GearFor(c.s), c.gear);
    EXPECT_NEAR(CarController::TorqueFor(1000.0f, c.s, c.k), c.torque, 0.01f);
  }
}

class CarDriving : public VehicleTest {};

TEST_F(CarDriving, PlayerThrottleBrakeAndReverseGiveTheTorquePerWheel) {
  Role p = Player({-10.0f, 0.0f, 0.0f});
  facade_->userData.carAddSpeed_Sp = 3;  // K = 1.6
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, p);
  ASSERT_TRUE(cc->upCar);
  ASSERT_EQ(cc->playerInfo.get(), p.info);
  const float top = cc->maxSpeed;  // no top-speed skill
  struct Case {
    float s;
    bool gas, brake;
    int gear;
    float front;  // wheels 0 and 1; the rear pair never drives
  } cases[] = {
      {9.0f, true, false, 0, 1000.0f},       {10.0f, true, false, 1, 1760.0f},  {30.0f, true, false, 2, 1920.0f},
      {50.0f, true, false, 3, 2080.0f},      {80.0f, true, false, 4, 2240.0f},  {top + 1.0f, true, false, 4, 0.0f},
      {30.0f, false, false, 2, 0.0f},        {15.0f, false, true, 1, -1760.0f}, {5.0f, false, true, 0, -1000.0f},
      {30.0f, false, true, 2, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " km/h gas " << c.gas << " brake " << c.brake);
    cc->gas = c.gas;
    cc->brake = c.brake;
    cc->stopCar = false;
    StepAt(cc, c.s);
    EXPECT_EQ(cc->nowLeave, c.gear);
    EXPECT_NEAR(Torque(cc, 0), c.front, 0.5f);
    EXPECT_NEAR(Torque(cc, 1), c.front, 0.5f);
    EXPECT_EQ(Torque(cc, 2), 0.0f);
    EXPECT_EQ(Torque(cc, 3), 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), 0.0f);
  }
}

TEST_F(CarDriving, AStopRequestBrakesEveryWheelUntilTheCarIsBelowOneKmh) {
  Role p = Player({-10.0f, 0.0f, 0.0f});
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  // Parked: every wheel braked, so it stays where it was left.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), cc->brakeTorque);
  Seat(cc, p);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), 0.0f);  // released once driven
  cc->gas = true;
  cc->stopCar = true;
  StepAt(cc, 50.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Brake(cc, i), cc->brakeTorque);
    EXPECT_EQ(Torque(cc, i), 0.0f);  // the stop wins over the throttle
  }
  EXPECT_TRUE(cc->stopCar);
  // Below 1 km/h the request clears itself and the brakes come off in the same frame.
  StepAt(cc, 0.5f);
  EXPECT_FALSE(cc->stopCar);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), 0.0f);
}

TEST_F(CarDriving, SteeringTurnsTheFrontPairAndAMotorcycleDrivesOnlyItsFrontWheel) {
  Role p = Player({-10.0f, 0.0f, 0.0f});
  CarController* car = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(car, p);
  p.info->state.inputValue = {0.5f, 0.0f};
  car->gas = true;
  StepAt(car, 30.0f);
  EXPECT_FLOAT_EQ(car->wheelColliders[0]->steerAngle, car->carAngleSeed * 0.5f);
  EXPECT_FLOAT_EQ(car->wheelColliders[1]->steerAngle, car->carAngleSeed * 0.5f);
  EXPECT_EQ(car->wheelColliders[2]->steerAngle, 0.0f);
  car->DownCar(DS::Normal);

  CarController* bike = MakeCar({20.0f, 0.0f, 0.0f}, 2, "bike");
  Role rider = Player({15.0f, 0.0f, 0.0f});
  bike->transform()->SetRotation(engine::Mathf::Euler(10.0f, 30.0f, 15.0f));
  bike->QuickUpCar(rider.info);
  // Levelled on getting on: pitch and roll 0, heading kept.
  const glm::vec3 e = bike->transform()->eulerAngles();
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, e.x), 0.0f, 1e-3f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, e.z), 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 30.0f, 1e-3f);
  Frames(1);
  bike->gas = true;
  rider.info->state.inputValue = {1.0f, 0.0f};
  StepAt(bike, 30.0f);
  EXPECT_NEAR(Torque(bike, 0), 1200.0f, 0.5f);
  EXPECT_EQ(Torque(bike, 1), 0.0f);
  EXPECT_FLOAT_EQ(bike->wheelColliders[0]->steerAngle, bike->carAngleSeed);
  EXPECT_EQ(bike->wheelColliders[1]->steerAngle, 0.0f);
}

TEST_F(CarDriving, TheDesktopKeysThrottleBrakeAndHoldTheHandbrake) {
  Role p = Player({-10.0f, 0.0f, 0.0f});
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, p);
  engine::InputModule* in = engine::InputModule::Current();
  struct Case {
    engine::KeyCode key;
    float kmh;
    bool stop;     // a stop requested while it is held
    float front;   // torque on wheels 0 and 1
  } cases[] = {{engine::KeyCode::W, 30.0f, false, 1200.0f},
               {engine::KeyCode::UpArrow, 30.0f, false, 1200.0f},
               {engine::KeyCode::S, 30.0f, true, 0.0f},
               {engine::KeyCode::DownArrow, 10.0f, true, 0.0f},
               {engine::KeyCode::Space, 30.0f, true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::KeyName(c.key));
    in->QueueKey(c.key, true);
    Frames(1);  // the key goes down; the role's step reads it
    StepAt(cc, c.kmh);
    EXPECT_EQ(cc->stopCar, c.stop);
    EXPECT_NEAR(Torque(cc, 0), c.front, 0.5f);
    EXPECT_NEAR(Torque(cc, 1), c.front, 0.5f);
    if (c.stop) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Brake(cc, i), cc->brakeTorque);
    }
    in->QueueKey(c.key, false);
    Frames(1);
    StepAt(cc, c.kmh);
    EXPECT_FALSE(cc->stopCar);  // let go: the request goes with it
    Frames(15);
  }
  // Held brake, once stopped: it reverses.
  in->QueueKey(engine::KeyCode::S, true);
  Frames(1);
  StepAt(cc, 0.5f);
  StepAt(cc, 5.0f);
  EXPECT_NEAR(Torque(cc, 0), -1000.0f, 0.5f);
  in->QueueKey(engine::KeyCode::S, false);
}

TEST_F(CarDriving, TheHandbrakeSwingsTheRearOutTowardsTheSteeredSide) {
  // Three cars braked hard at 60 km/h: steering right (D), left (A) and straight.
  const engine::KeyCode steer[] = {engine::KeyCode::D, engine::KeyCode::A, engine::KeyCode::None};
  float yaw[3];
  for (int i = 0; i < 3; ++i) {
    Role p = Player({30.0f * static_cast<float>(i) - 6.0f, 0.0f, -20.0f});
    CarController* cc = MakeCar({30.0f * static_cast<float>(i), 0.0f, -20.0f});
    Seat(cc, p);
    cc->rig->SetVelocity({0.0f, 0.0f, 60.0f / 3.6f});
    Frames(1);
    if (steer[i] != engine::KeyCode::None) engine::InputModule::Current()->QueueKey(steer[i], true);
    for (int f = 0; f < 12; ++f) {
      cc->stopCar = true;
      Frames(1);
    }
    yaw[i] = engine::Mathf::DeltaAngle(0.0f, cc->transform()->eulerAngles().y);
    if (steer[i] != engine::KeyCode::None) engine::InputModule::Current()->QueueKey(steer[i], false);
    cc->DownCar(DS::Normal);
    Frames(20);  // the axis back to rest
  }
  // The steering's own turning torque gives about 6 degrees here; the rear thrown out, about 17.
  EXPECT_GT(yaw[0], 10.0f);   // nose swings right
  EXPECT_LT(yaw[1], -10.0f);  // and left
  EXPECT_NEAR(yaw[2], 0.0f, 1.0f);
}

TEST_F(CarDriving, TheEnginePitchFollowsTheGearTorque) {
  Role p = Player({-10.0f, 0.0f, 0.0f});
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, p);
  cc->gas = true;
  StepAt(cc, 15.0f);  // gear 1: nowSpeed 1100 after this frame
  StepAt(cc, 15.0f);  // the sound sees last frame's torque
  EXPECT_NEAR(cc->LeavSoundPitch, 1000.0f * 1.5f / 1100.0f - 0.25f, 1e-4f);
  StepAt(cc, 80.0f);
  StepAt(cc, 80.0f);
  EXPECT_NEAR(cc->LeavSoundPitch, 1000.0f * 1.5f / 1400.0f - 0.25f, 1e-4f);
  EXPECT_EQ(cc->leave, 4);
}

// The brain as the vehicle reads it: a direction towards a target point.
class TargetBrain : public game::RoleAIBase {
 public:
  glm::vec3 target{0.0f};
  void ResetRoleAi() override {}
  void CloseAi() override {}
  void CallAround(game::PlayerInfo*) override {}
  void SetNav(const glm::vec3&, bool, std::function<void()>, std::function<void()>) override {}
  void Update() override {
    if (game::PlayerInfo* p = player.get()) {
      direction = target - p->transform()->position();
      direction.y = 0.0f;
      p->state.move = glm::vec3(0.0f, 0.0f, 1.0f);
    }
  }
};

TEST_F(CarDriving, TheComputerDriverSteersTowardsItsBrainsDirection) {
  Role d = Civilian({-10.0f, 0.0f, 0.0f}, "driver");
  auto* brain = d.obj->AddComponent<TargetBrain>();
  brain->player = d.info;
  d.info->roleAi = brain;
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, d);
  ASSERT_TRUE(cc->upCar);
  struct Case {
    float bearing;  // degrees right of the heading
    float steer, motor, angleA;
  } cases[] = {{30.0f, 0.95f, 0.1f, 60.0f}, {-60.0f, -150.0f / 180.0f, 0.1f, 150.0f}, {180.0f, 0.0f, 1.0f, 90.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target at " << c.bearing << " degrees");
    cc->steerValue = 0.0f;
    const float r = glm::radians(c.bearing);
    brain->direction = glm::vec3(std::sin(r), 0.0f, std::cos(r));
    cc->TrackPlayer();
    EXPECT_NEAR(cc->angleA, c.angleA, 0.01f);
    EXPECT_NEAR(cc->steerValue, c.steer, 1e-4f);
    EXPECT_NEAR(cc->motorValue, c.motor, 1e-6f);
  }
  // Dead ahead the steering straightens at 35 a second.
  cc->steerValue = 0.8f;
  brain->direction = {0.0f, 0.0f, 1.0f};
  cc->TrackPlayer();
  const float f = std::min(1.0f, engine::Time::deltaTime() * 35.0f);
  EXPECT_NEAR(cc->steerValue, 0.8f * (1.0f - f), 1e-4f);
  EXPECT_EQ(cc->motorValue, 1.0f);
}

TEST_F(CarDriving, TheComputerDriverDrivesToATargetAndStopsBeforeAParkedCar) {
  Role d = Civilian({-10.0f, 0.0f, 0.0f}, "driver");
  auto* brain = d.obj->AddComponent<TargetBrain>();
  brain->player = d.info;
  d.info->roleAi = brain;
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, d);
  // A target far ahead, a little to the right: full throttle towards it.
  brain->target = {2.0f, 0.0f, 120.0f};
  Seconds(4.0f);
  const glm::vec3 at = cc->transform()->position();
  EXPECT_GT(at.z, 10.0f);
  EXPECT_GT(cc->carNowSpeed, 15.0f);
  // Then a target off to the right: it slows to a tenth of the throttle and turns right.
  brain->target = at + glm::vec3(60.0f, 0.0f, 10.0f);
  const float yaw0 = cc->transform()->eulerAngles().y;
  Seconds(2.0f);
  EXPECT_GT(engine::Mathf::DeltaAngle(yaw0, cc->transform()->eulerAngles().y), 5.0f);
  cc->rig->SetVelocity(glm::vec3(0.0f));
  brain->target = cc->transform()->position() + cc->transform()->forward() * 100.0f;
  EXPECT_FALSE(cc->RectAttackJudge());  // its own body never counts

  // An empty parked car across its way is an obstacle: no throttle, full brakes this frame.
  CarController* parked =
      MakeCar(cc->transform()->position() + cc->transform()->forward() * 6.5f, 4, "parked");
  EXPECT_TRUE(cc->RectAttackJudge());
  EXPECT_EQ(cc->car.get(), parked);
}

}  // namespace
}  // namespace vehicletest
