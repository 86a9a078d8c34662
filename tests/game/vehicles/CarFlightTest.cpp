// The aircraft: its throttle build-up and decay, the climb and descent ramps the desktop keys and
// the console hold, and its guns' automatic and single fire; the computer driver's horn.
#include "game/vehicles/VehicleFixture.h"

#include "engine/core/Time.h"
#include "game/combat/Weapon.h"

namespace vehicletest {
namespace {

using WT = AnimatorStates::WeaponType;

class CarFlight : public VehicleTest {
 protected:
  // An aircraft with a machine gun and two rocket pods, with the player in it.
  CarController* MakePlane(Role& pilot) {
    CarController* cc = MakeCar({0.0f, 0.0f, 0.0f}, 0, "plane");
    cc->CarType = 2;
    {
      engine::Scene::BuildScope scope(S());
      for (WT type : {WT::飞机机枪, WT::飞机火箭弹, WT::飞机火箭弹}) {
        engine::SceneObject* g = S().CreateObject("gun", cc->gameObject());
        g->AddComponent<game::Weapon>()->weaponType = type;
      }
    }
    Frames(1);
    cc->Init();
    pilot = Player({-5.0f, 0.0f, 0.0f});
    Seat(cc, pilot);
    return cc;
  }
  // Shots since the last look: every shot tops a readied gun's magazine up to 999 and fires one.
  static int Shots(CarController* cc) {
    int n = 0;
    for (const auto& w : cc->nowWeapons)
      if (w->nowButtle == 998) {
        ++n;
        w->nowButtle = 0;
      }
    return n;
  }
};

TEST_F(CarFlight, TheThrottleBuildsToTwoAndFallsAwayOnceTheStickIsReleased) {
  Role pilot;
  CarController* cc = MakePlane(pilot);
  ASSERT_TRUE(cc->upCar);
  EXPECT_EQ(pilot.pc->zoom, 15.0f);
  const float dt = engine::Time::deltaTime();
  pilot.info->state.inputValue = {0.0f, 1.0f};
  for (int i = 0; i < 90; ++i) cc->OnUpdate();
  EXPECT_NEAR(cc->forwardForce, 2.0f, dt + 1e-4f);
  EXPECT_FALSE(pilot.pc->stopTouche);
  // Forward along its own heading at forwardForce × FlySpeed; no gravity while flown.
  const glm::vec3 v = cc->rig->velocity();
  EXPECT_NEAR(glm::length(glm::vec3(v.x, 0.0f, v.z)), cc->forwardForce * cc->FlySpeed, 1e-3f);
  pilot.info->state.inputValue = {0.0f, 0.0f};
  int frames = 0;
  while (cc->forwardForce > 0.0f && frames < 100) {
    cc->OnUpdate();
    ++frames;
  }
  // From 2 to 0.1 at 2 a second, then straight to 0.
  EXPECT_NEAR(static_cast<float>(frames) * dt, 0.95f + dt, 2.0f * dt);
  EXPECT_TRUE(pilot.pc->stopTouche);
}

TEST_F(CarFlight, ClimbGrowsToThreeBelowAHundredMetresAndRestsAtAHover) {
  Role pilot;
  CarController* cc = MakePlane(pilot);
  const float dt = engine::Time::deltaTime();
  cc->climbHold = 10.0f;
  for (int i = 0; i < 30; ++i) cc->OnUpdate();
  EXPECT_NEAR(cc->upForce, 30.0f * dt, 1e-3f);
  EXPECT_NEAR(cc->rig->velocity().y, cc->upForce * cc->FlySpeed, 1e-3f);
  // At a hundred metres or more the climb runs down to the hover instead.
  cc->transform()->SetPosition({0.0f, 120.0f, 0.0f});
  for (int i = 0; i < 60; ++i) cc->OnUpdate();
  EXPECT_FLOAT_EQ(cc->upForce, 0.05f);
  // Let go low down: it runs down to the hover and no further.
  cc->transform()->SetPosition({0.0f, 20.0f, 0.0f});
  for (int i = 0; i < 60; ++i) cc->OnUpdate();
  cc->climbHold = 0.0f;
  for (int i = 0; i < 120; ++i) cc->OnUpdate();
  EXPECT_FLOAT_EQ(cc->upForce, 0.05f);
  cc->descendHold = 0.5f;
  for (int i = 0; i < 15; ++i) cc->OnUpdate();
  EXPECT_NEAR(cc->downForce, 15.0f * dt, 1e-3f);
  for (int i = 0; i < 60; ++i) cc->OnUpdate();
  EXPECT_EQ(cc->downForce, 0.0f);
}

TEST_F(CarFlight, TheMachineGunFiresAtItsRateAndARocketOncePerPress) {
  Role pilot;
  CarController* cc = MakePlane(pilot);
  ASSERT_EQ(cc->weapons.size(), 3u);
  cc->OnReadyAttack(WT::飞机机枪, true);
  ASSERT_EQ(cc->nowWeapons.size(), 1u);
  const float rate = cc->nowWeapons[0]->attackSpeed;
  ASSERT_GT(rate, 0.0f);
  EXPECT_FLOAT_EQ(cc->attackSpeed, 1.0f / rate);
  Shots(cc);
  int shots = 0;
  const int frames = 90;
  for (int i = 0; i < frames; ++i) {
    cc->OnUpdate();
    shots += Shots(cc);
  }
  const float seconds = static_cast<float>(frames) * engine::Time::deltaTime();
  // One shot each time the timer passes the interval (it restarts at 0 on the frame it fires).
  const float frameInterval = std::ceil(cc->attackSpeed / engine::Time::deltaTime() + 1e-4f) * engine::Time::deltaTime();
  EXPECT_NEAR(static_cast<float>(shots), seconds / frameInterval, 1.0f);
  cc->OnStopAttack();
  for (int i = 0; i < 30; ++i) cc->OnUpdate();
  EXPECT_EQ(Shots(cc), 0);

  cc->OnReadyAttack(WT::飞机火箭弹, false);
  EXPECT_EQ(cc->nowWeapons.size(), 2u);
  EXPECT_EQ(Shots(cc), 2);  // both pods, once
  for (int i = 0; i < 30; ++i) cc->OnUpdate();
  EXPECT_EQ(Shots(cc), 0);
}

TEST_F(CarFlight, ABlockedComputerDriverSoundsItsHornAtMostOnceInFiveSeconds) {
  Role d = Civilian({-10.0f, 0.0f, 0.0f}, "driver");
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, d);
  MakeCar({0.0f, 0.0f, 6.0f}, 4, "parked");
  d.info->state.move = {0.0f, 0.0f, 1.0f};
  int horns = 0;
  float last = cc->stopTime;
  for (int i = 0; i < 360; ++i) {  // 12 s
    cc->OnUpdate();
    if (cc->stopTime < last) ++horns;
    last = cc->stopTime;
    EXPECT_EQ(Torque(cc, 0), 0.0f);  // no throttle against the obstacle
  }
  EXPECT_EQ(horns, 2);
}

}  // namespace
}  // namespace vehicletest
