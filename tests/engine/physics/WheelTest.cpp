/*
 * Checks wheel suspension, drive, braking, steering and tyre friction by building a small car and
 * simulating it on a flat floor. Car() assembles a body and four wheels in the fixture's scene and
 * returns plain pointers to them, which the tests use to set torque or steering between runs of
 * frames and then to read back motion and ground contact. Expected values come from hand
 * calculations with the car's mass, wheel radius and suspension travel. Tests that build several
 * cars in one world place them in separate lanes and deactivate each when it is done. The friction
 * curve is checked on its own, without an engine.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Mathf.h"

namespace engine::test {
namespace {

// A 1,500 kg test car on the default wheels: wheels 0/1 front, 2/3 rear, 0 and 2 on the left.
struct TestCar {
  SceneObject* root = nullptr;
  Rigidbody* rb = nullptr;
  WheelCollider* wheels[4] = {};

  // Takes the whole velocity, sideways and vertical included, and has no sign; forwardSpeed()
  // keeps just the part along the car's nose and goes negative in reverse.
  float speedKmh() const { return glm::length(rb->velocity()) * 3.6f; }
  float forwardSpeed() const { return glm::dot(rb->velocity(), root->transform()->forward()); }
  // Signed roll and pitch in degrees.
  float roll() const {
    // The height of the unit right vector is the sine of the roll, so a positive result means the
    // right side is up. The clamp matters because rounding can push the value just past 1, where
    // asin returns NaN.
    glm::vec3 r = root->transform()->right();
    return std::asin(std::clamp(r.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  float pitch() const {
    // Positive means nose up, by the same sine rule as roll().
    glm::vec3 f = root->transform()->forward();
    return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Each front wheel gets the full value, so Motor(1000) puts 2000 N m on the car in total.
  void Motor(float front) { wheels[0]->motorTorque = wheels[1]->motorTorque = front; }
  void Brake(float all) {
    for (WheelCollider* w : wheels) w->brakeTorque = all;
  }
  void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
};

class WheelTest : public PhysicsTest {
 protected:
  void SetUp() override { Floor(); }

  TestCar Car(glm::vec3 pos) {
    TestCar c;
    c.root = scene.CreateObject("car");
    c.root->transform()->SetPosition(pos);
    c.rb = c.root->AddComponent<Rigidbody>();
    c.rb->SetMass(1500.0f);
    c.rb->SetCenterOfMass({0, 0.45f, 0});
    // Box() takes a world position, hence the added pos, while the wheels below are placed in the
    // root's local space. The root must already stand at pos for the two to line up.
    SceneObject* body = Box("body", pos + glm::vec3(0, 0.9f, 0), {1.8f, 0.6f, 4.2f}, 0, c.root);
    (void)body;
    const glm::vec3 at[4] = {{-0.8f, 0.65f, 1.35f}, {0.8f, 0.65f, 1.35f}, {-0.8f, 0.65f, -1.35f}, {0.8f, 0.65f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = scene.CreateObject("wheel" + std::to_string(i), c.root);
      w->transform()->SetLocalPosition(at[i]);
      c.wheels[i] = w->AddComponent<WheelCollider>();
    }
    return c;
  }
  // Runs physics steps until pred holds or the time runs out; returns the steps taken.
  template <class P>
  int StepUntil(P pred, float maxSeconds) {
    // The predicate is tested before each frame, so a condition that already holds returns 0
    // without simulating anything. Predicates may therefore also gather measurements, as the
    // braking test does.
    int steps = 0;
    while (!pred() && steps * 0.02f < maxSeconds) {
      engine.RunFrames(1);
      ++steps;
    }
    return steps;
  }
};

TEST_F(WheelTest, CarRestsLevelOnItsSuspension) {
  TestCar car = Car({0, 0.2f, 0});
  Run(3.0f);
  // At rest the root sits at floor height: the wheel mount at 0.65, less half of the 0.3 travel,
  // less the 0.5 radius, gives 0.
  EXPECT_NEAR(car.root->transform()->position().y, 0.0f, 0.02f) << "resting at half travel";
  EXPECT_LT(std::fabs(car.roll()), 0.2f);
  EXPECT_LT(std::fabs(car.pitch()), 0.2f);
  EXPECT_LT(glm::length(car.rb->velocity()), 0.02f);
  float total = 0.0f;
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "floor");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // The centre of mass lies midway between the axles and the sides, so each wheel carries a
    // quarter of the weight, about 3679 N.
    EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 150.0f);
    total += hit.force;
    // The visible wheel hangs half way down the travel, its base on the floor.
    glm::vec3 p;
    glm::quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
  }
  EXPECT_NEAR(total, 1500.0f * 9.81f, 150.0f);
}

TEST_F(WheelTest, MotorTorqueOnTheFrontWheelsAccelerates) {
  TestCar car = Car({0, 0.0f, 0});
  Run(1.0f);
  car.Motor(1000.0f);
  Run(5.0f);
  // 2 x 1000 / 0.5 = 4 kN on 1.5 t: about 2.7 m/s^2.
  EXPECT_GT(car.forwardSpeed(), 10.0f);
  // At 2.7 m/s^2 for 5 s the car should reach about 13.3 m/s, which the two bounds enclose.
  EXPECT_LT(car.forwardSpeed(), 15.0f);
  EXPECT_NEAR(car.root->transform()->position().x, 0.0f, 0.1f) << "straight on";
  // Even at 10 m/s a wheel of radius 0.5 turns at 20 rad/s, about 191 rpm, so 150 leaves room
  // below.
  EXPECT_GT(car.wheels[0]->rpm(), 150.0f);
  EXPECT_NEAR(car.wheels[2]->rpm(), car.wheels[0]->rpm(), car.wheels[0]->rpm() * 0.1f) << "rear wheels roll along";
  WheelHit hit;
  ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven tyre turns a little faster than it rolls";
  EXPECT_LT(hit.forwardSlip, 0.4f);
  EXPECT_GT(car.pitch(), -3.0f) << "squats, does not wheelie";
}

// Locked wheels slide at the forward curve's asymptote, so the stop is v^2 / (2 a g). The engine
// defaults (asymptote 0.5) give about 19.7 m from 50 km/h; tyres that slide at 0.7 (a car
// template's own values) stop within 15 m.
TEST_F(WheelTest, FullBrakesLockTheWheelsAndStopAsTheTyresAllow) {
  struct Case {
    const char* name;
    float asymptote;
    float maxDistance;
  };
  const Case cases[] = {{"default tyres", 0.5f, 21.0f}, {"grippier tyres", 0.7f, 15.0f}};
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCar car = Car({x, 0.0f, 0});
    // Moves on to the next car's lane at once, which is why the straightness check further down
    // compares against x - 50.
    x += 50.0f;
    for (WheelCollider* w : car.wheels) w->forwardFriction.asymptoteValue = c.asymptote;
    Run(1.0f);
    car.Motor(1400.0f);  // the game's top gear
    StepUntil([&] { return car.speedKmh() >= 50.0f; }, 20.0f);
    car.Motor(0.0f);
    // Also catches a StepUntil that ran out of time before the car got up to speed.
    ASSERT_NEAR(car.speedKmh(), 50.0f, 1.0f);
    float v0 = car.forwardSpeed();
    float z0 = car.root->transform()->position().z;
    car.Brake(30000.0f);
    float minUp = 1.0f;
    StepUntil(
        [&] {
          // Keeps the lowest uprightness seen during the whole stop, since a car that tipped and
          // fell back would look fine at the end. The 0.95 limit allows a tilt of about 18
          // degrees.
          minUp = std::min(minUp, car.root->transform()->up().y);
          return car.speedKmh() < 0.5f;
        },
        10.0f);
    float dist = car.root->transform()->position().z - z0;
    // From 50 km/h (13.9 m/s) an asymptote of 0.7 gives 193 / 13.7, about 14 m. The 10 % tolerance
    // alone would allow 15.4 m, so maxDistance is the tighter upper limit.
    float formula = v0 * v0 / (2.0f * c.asymptote * 9.81f);
    EXPECT_NEAR(dist, formula, formula * 0.1f);
    EXPECT_LT(dist, c.maxDistance);
    EXPECT_GT(minUp, 0.95f) << "it stayed on its wheels";
    EXPECT_EQ(car.wheels[0]->rpm(), 0.0f) << "locked";
    EXPECT_NEAR(car.root->transform()->position().x, x - 50.0f, 0.2f) << "straight";
    Run(1.0f);
    EXPECT_LT(glm::length(car.rb->velocity()), 0.05f) << "and stays stopped";
    car.root->SetActive(false);
  }
}

TEST_F(WheelTest, SteeringTurnsTheCar) {
  for (float steer : {20.0f, -20.0f}) {
    SCOPED_TRACE(steer);
    TestCar car = Car({steer * 2.0f, 0.0f, 0});
    Run(1.0f);
    car.Motor(800.0f);
    Run(2.0f);
    car.Steer(steer);
    Run(1.0f);
    glm::vec3 f = car.root->transform()->forward();
    float heading = std::atan2(f.x, f.z) * Mathf::Rad2Deg;  // positive: turned right
    EXPECT_GT(heading * (steer > 0 ? 1.0f : -1.0f), 15.0f) << heading;
    // The car starts 40 m out on the side it steers towards, so after the sign flip this asks for
    // at least 1 m of movement into the turn.
    EXPECT_GT(car.root->transform()->position().x * (steer > 0 ? 1.0f : -1.0f), 40.0f + 1.0f);
    // The wheel's own object keeps the car's axes; only the tyre's pose turns.
    glm::vec3 p;
    glm::quat q;
    car.wheels[0]->GetWorldPose(p, q);
    glm::vec3 axle = q * glm::vec3(1, 0, 0);  // spin leaves the axle alone
    glm::vec3 ownRight = car.wheels[0]->transform()->right();
    EXPECT_NEAR(Mathf::Angle(car.root->transform()->forward(), car.wheels[0]->transform()->forward()), 0.0f, 0.01f);
    // Angle has no sign, so a left and a right turn are both compared with the size of the
    // steering angle.
    EXPECT_NEAR(Mathf::Angle(ownRight, axle), std::fabs(steer), 0.5f);
    car.root->SetActive(false);
  }
}

// The car's anti-roll: push the lighter side down and the heavier up, at the wheels.
struct AntiRoll : Component {
  TestCar car;
  float gd = 0.0f;
  void FixedUpdate() override {
    auto travel = [&](WheelCollider* w, bool& grounded) {
      WheelHit hit;
      grounded = w->GetGroundHit(hit);
      if (!grounded) return 1.0f;
      glm::vec3 local = w->transform()->InverseTransformPoint(hit.point);
      // Gives the share of the travel in use: 0 fully compressed, 1 fully extended, the value also
      // used for a wheel off the ground. With a radius of 0.5 and 0.3 of travel, contact 0.65
      // below the mount gives 0.15 / 0.3 = 0.5.
      return (-local.y - w->radius) / w->suspensionDistance;
    };
    bool g0, g1;
    float t0 = travel(car.wheels[0], g0), t1 = travel(car.wheels[1], g1);
    // The more extended side carries less load. With travel 0.6 on the left and 0.4 on the right,
    // a gd of 20000 gives f = 4000: the left is pushed down and the right up by that much at each
    // wheel. The front axle alone is measured, and the rear wheels get the same force.
    float f = (t0 - t1) * gd;
    if (g0) {
      car.rb->AddForceAtPosition(car.wheels[0]->transform()->up() * -f, car.wheels[0]->transform()->position());
      car.rb->AddForceAtPosition(car.wheels[2]->transform()->up() * -f, car.wheels[2]->transform()->position());
    }
    if (g1) {
      car.rb->AddForceAtPosition(car.wheels[1]->transform()->up() * f, car.wheels[1]->transform()->position());
      car.rb->AddForceAtPosition(car.wheels[3]->transform()->up() * f, car.wheels[3]->transform()->position());
    }
  }
};

TEST_F(WheelTest, ForcesAtTheWheelsReduceRollInATurn) {
  float maxRoll[2] = {0, 0};
  for (int withBar = 0; withBar < 2; ++withBar) {
    TestCar car = Car({withBar * 50.0f - 25.0f, 0.0f, -40.0f});
    if (withBar) {
      AntiRoll* bar = car.root->AddComponent<AntiRoll>();
      // Must be set before the next frame runs, because FixedUpdate dereferences the car's wheel
      // pointers.
      bar->car = car;
      bar->gd = 20000.0f;
    }
    Run(1.0f);
    car.Motor(1500.0f);
    Run(2.5f);
    car.Motor(300.0f);
    car.Steer(25.0f);
    for (int f = 0; f < 90; ++f) {
      engine.RunFrames(1);
      maxRoll[withBar] = std::max(maxRoll[withBar], std::fabs(car.roll()));
    }
    car.root->SetActive(false);
  }
  // Makes the comparison below meaningful: without real roll in the plain car, a smaller figure
  // with the bar would prove little.
  EXPECT_GT(maxRoll[0], 1.0f) << "the turn rolls the car";
  EXPECT_LT(maxRoll[1], maxRoll[0] * 0.8f);
}

TEST_F(WheelTest, WheelInTheAirSpinsFreelyAndReportsNoHit) {
  TestCar car = Car({0, 5.0f, 0});
  car.rb->SetUseGravity(false);
  car.Motor(100.0f);
  engine.RunFrames(10);
  WheelHit hit;
  EXPECT_FALSE(car.wheels[0]->GetGroundHit(hit));
  EXPECT_FALSE(car.wheels[0]->isGrounded());
  EXPECT_GT(car.wheels[0]->rpm(), 0.0f);
  // Nothing drives the rear wheels, and without ground contact nothing can turn them.
  EXPECT_EQ(car.wheels[2]->rpm(), 0.0f);
  glm::vec3 p;
  glm::quat q;
  car.wheels[2]->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, 5.0f + 0.65f - 0.3f, 1e-3f) << "fully extended";
  EXPECT_EQ(car.rb->velocity(), glm::vec3(0.0f)) << "no ground, no push";
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumEasesToTheAsymptoteAndStaysFlat) {
  WheelFrictionCurve fwd{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct P {
    float slip, value;
  };
  // A negative slip gives the same value as a positive one. Slip 0.6 is halfway from 0.4 to 0.8,
  // so it yields 0.75, halfway from 1.0 down to 0.5.
  for (P p : {P{0, 0}, P{0.4f, 1.0f}, P{-0.4f, 1.0f}, P{0.6f, 0.75f}, P{0.8f, 0.5f}, P{3.0f, 0.5f}})
    EXPECT_NEAR(fwd.Evaluate(p.slip), p.value, 1e-5f) << p.slip;
  float last = 0.0f;
  for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
    EXPECT_GT(fwd.Evaluate(s), last) << "rising at " << s;
    last = fwd.Evaluate(s);
  }
}

}  // namespace
}  // namespace engine::test
