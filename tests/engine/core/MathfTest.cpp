/*
 * Checks the float, vector and quaternion helpers of Mathf, mostly through tables of inputs and
 * results worked out by hand. VecNear and SameRotation carry the comparisons and report the actual
 * difference when they fail. The scalar tests come first, because the angle tests further down use
 * DeltaAngle to compare across the 360 degree wrap. Where a result is not unique, as with a half
 * turn between opposite vectors, the tests check the properties it must have instead of one value.
 */
#include "engine/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Random.h"

namespace engine {
namespace {

// The rotation tests take +Z as forward, +X as right and +Y as up.
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

::testing::AssertionResult VecNear(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-5f) {
  // The tolerance bounds the length of the difference, not each component. A NaN makes the
  // comparison false and so fails.
  if (glm::length(actual - expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                       << "), expected (" << expected.x << ", " << expected.y << ", "
                                       << expected.z << ")";
}

// Same orientation (q and -q alike), to within `degrees`.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float degrees = 1e-3f) {
  // In double: acos near 1 in float cannot resolve less than about 0.04 degrees.
  const glm::dquat da = glm::normalize(glm::dquat(a.w, a.x, a.y, a.z));
  // Both inputs are normalised, so this comparison cannot reveal a quaternion of the wrong length.
  // Tests that care about that check glm::length themselves.
  const glm::dquat db = glm::normalize(glm::dquat(b.w, b.x, b.y, b.z));
  // The absolute value makes q and -q equal, and the minimum keeps rounding from pushing the
  // argument above 1, where acos gives NaN.
  const double d = std::min(1.0, std::fabs(glm::dot(da, db)));
  // The dot product of two unit quaternions is the cosine of half the angle between them, hence
  // the factor 2. Identity against a 90 degree yaw gives 0.7071, so 45 doubled.
  const double angle = 2.0 * std::acos(d) * 180.0 / 3.14159265358979323846;
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// ------------------------------------------------------------------ scalar helpers

struct Scalar3Case {
  // The meaning of t changes with the test: an interpolation factor, the value to locate between a
  // and b, or the largest step.
  float a, b, t, expected;
};

TEST(MathfScalar, LerpClampsAndUnclampedDoesNot) {
  const Scalar3Case clamped[] = {{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.25f, 7.5f}};
  for (const auto& c : clamped) EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.expected) << c.t;
  const Scalar3Case unclamped[] = {{0, 10, 2, 20}, {0, 10, -0.5f, -5}, {4, 8, 0.5f, 6}};
  for (const auto& c : unclamped) EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.expected) << c.t;
}

// The ends may run downwards: (12 - 20) / (10 - 20) = 0.8. Equal ends would divide by zero and
// must give 0.
TEST(MathfScalar, InverseLerpClampsAndToleratesEqualEnds) {
  const Scalar3Case cases[] = {
      {10, 20, 15, 0.5f}, {10, 20, 5, 0}, {10, 20, 30, 1}, {20, 10, 15, 0.5f}, {20, 10, 12, 0.8f}, {5, 5, 5, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.t;
}

TEST(MathfScalar, ClampBothTypes) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 10.0f), 5.0f);
  EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 10.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp(11.0f, 0.0f, 10.0f), 10.0f);
  // Integer arguments pick the int overload.
  EXPECT_EQ(Mathf::Clamp(-3, -2, 2), -2);
  EXPECT_EQ(Mathf::Clamp(3, -2, 2), 2);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

// Negative input wraps upwards, so -10 becomes 350. The case -1e-9 is the delicate one: adding 360
// to it in float rounds to exactly 360, which lies outside the range, so the result has to be
// brought back to 0.
TEST(MathfScalar, RepeatWrapsIntoHalfOpenRange) {
  const struct {
    float t, length, expected;
  } cases[] = {{370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {3.5f, 1, 0.5f}, {-1e-9f, 360, 0}, {0, 360, 0}};
  for (const auto& c : cases) {
    const float r = Mathf::Repeat(c.t, c.length);
    EXPECT_NEAR(r, c.expected, 1e-4f) << c.t;
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, c.length);
  }
}

// The difference is wrapped into 0..360 and then reduced by 360 if it exceeds 180. From 10 to 350
// that is 340, then -20. An exact half turn stays +180 whichever way it was written, while 181
// becomes -179.
TEST(MathfScalar, DeltaAngleIsShortestSignedDifference) {
  const struct {
    float current, target, expected;
  } cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 540, 180}, {1080, 90, 90},
               {0, 181, -179}, {-90, 90, 180}, {45, 45, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.target;
}

// The result starts from a and is not wrapped: 350 plus half of +20 is 360, not 0, and 0 plus half
// of -90 is -45.
TEST(MathfScalar, LerpAngleGoesTheShortWayAndClamps) {
  const Scalar3Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 2, 90}, {0, 270, 0.5f, -45}};
  for (const auto& c : cases) EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << "->" << c.b;
}

// A step that would pass the target ends on it. A negative step moves away, so 0 towards 10 by -3
// gives -3.
TEST(MathfScalar, MoveTowardsStepsOrArrives) {
  const Scalar3Case cases[] = {
      {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {0, 10, 10, 10}, {0, 10, -3, -3}, {5, 5, 0, 5}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.t), c.expected) << c.a << "->" << c.b;
}

// Within reach, the target comes back as it was written: 350 towards 10 by 30 gives 10, not 370,
// and 0 towards 720 gives 720 because the two are the same direction.
TEST(MathfScalar, MoveTowardsAngleCrossesZeroTheShortWay) {
  const Scalar3Case cases[] = {{350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 720, 5, 720}};
  for (const auto& c : cases)
    EXPECT_NEAR(Mathf::MoveTowardsAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << "->" << c.b;
}

// One step worked by hand from the critically damped spring: T = 1, dt = 0.1 gives omega = 2,
// x = 0.2, k = 1 / 1.22108 = 0.8189472.
constexpr float kK = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);

// The expected values follow from change = current - target, temp = (velocity + omega * change) *
// dt, new velocity = (velocity - omega * temp) * k and result = target + (change + temp) * k. In
// "with velocity" this gives (5 + 3)k = 8k and 10 - 11.5k.
TEST(MathfSmoothDamp, OneStepMatchesTheSpringFormula) {
  const struct {
    const char* name;
    float current, target, velocity, maxSpeed, expected, expectedVelocity;
  } cases[] = {
      // change = -10, temp = -2: velocity 4k, result 10 - 12k.
      {"free", 0, 10, 0, Mathf::Infinity, 10 - 12 * kK, 4 * kK},
      // change clamped to -maxSpeed*T = -1: target' = 1, temp = -0.2: velocity 0.4k, result 1 - 1.2k.
      {"speed capped", 0, 10, 0, 1, 1 - 1.2f * kK, 0.4f * kK},
      // Moving target's way already: velocity 5, temp = (5 - 20) * 0.1 = -1.5.
      {"with velocity", 0, 10, 5, Mathf::Infinity, 10 - 11.5f * kK, 8 * kK},
      // Going down: mirror of "free".
      {"downwards", 10, 0, 0, Mathf::Infinity, 12 * kK, -4 * kK},
  };
  for (const auto& c : cases) {
    // SmoothDamp updates the velocity through a reference, so each case needs its own copy.
    float v = c.velocity;
    EXPECT_NEAR(Mathf::SmoothDamp(c.current, c.target, v, 1.0f, c.maxSpeed, 0.1f), c.expected, 1e-5f) << c.name;
    EXPECT_NEAR(v, c.expectedVelocity, 1e-5f) << c.name;
  }
}

// Unchecked, the step would give temp = (100 - 2) * 0.1 = 9.8 and land near 8.2. The result must
// be exactly the target with the velocity cleared, or the next step would carry on past it.
TEST(MathfSmoothDamp, OvershootSnapsToTargetAndStops) {
  float v = 100.0f;  // would carry it far past 1
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, v, 1.0f, Mathf::Infinity, 0.1f), 1.0f);
  EXPECT_EQ(v, 0.0f);
  glm::vec3 vv(100, 0, 0);
  EXPECT_EQ(Mathf::SmoothDamp(glm::vec3(0), kX, vv, 1.0f, Mathf::Infinity, 0.1f), kX);
  EXPECT_EQ(vv, glm::vec3(0));
}

// 200 steps of 1/30 s are about 6.7 s, more than twenty smooth times, enough to settle within
// 1e-3.
TEST(MathfSmoothDamp, ConvergesWithoutPassingTheTarget) {
  float x = 0.0f, v = 0.0f;
  for (int i = 0; i < 200; ++i) {
    x = Mathf::SmoothDamp(x, 5.0f, v, 0.3f, Mathf::Infinity, 1.0f / 30.0f);
    ASSERT_LE(x, 5.0f) << i;
  }
  EXPECT_NEAR(x, 5.0f, 1e-3f);
}

TEST(MathfSmoothDamp, ZeroTimeStepAndZeroSmoothTime) {
  float v = 2.0f;
  // With no time passed, both the position and the velocity must come back unchanged.
  EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v, 1.0f, Mathf::Infinity, 0.0f), 3.0f);
  EXPECT_EQ(v, 2.0f);
  v = 0.0f;  // smooth time 0 means 0.0001: all but there in one step
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, v, 0.0f, Mathf::Infinity, 0.1f), 10.0f, 1e-3f);
}

TEST(MathfSmoothDamp, VectorFormMatchesScalarAlongAnAxisAndCapsLength) {
  glm::vec3 v(0);
  // The unit direction is (0.6, 0.8, 0), so the change is (6, 8, 0) long before capping. Limiting
  // it by component would give (1, 1, 0) and bend the path; limiting by length gives (0.6, 0.8,
  // 0).
  const glm::vec3 dir = glm::normalize(glm::vec3(3, 4, 0));
  EXPECT_TRUE(VecNear(Mathf::SmoothDamp(glm::vec3(0), dir * 10.0f, v, 1.0f, Mathf::Infinity, 0.1f),
                      dir * (10 - 12 * kK)));
  EXPECT_TRUE(VecNear(v, dir * (4 * kK)));
  v = glm::vec3(0);
  // The change vector is clamped to length maxSpeed*T = 1, not per component.
  EXPECT_TRUE(VecNear(Mathf::SmoothDamp(glm::vec3(0), dir * 10.0f, v, 1.0f, 1.0f, 0.1f), dir * (1 - 1.2f * kK)));
  EXPECT_TRUE(VecNear(v, dir * (0.4f * kK)));
}

TEST(MathfSmoothDamp, AngleTakesTheShortWayRound) {
  float v = 0.0f;
  // 350 -> 10 is 20 degrees forward: result 370 - 24k.
  EXPECT_NEAR(Mathf::SmoothDampAngle(350.0f, 10.0f, v, 1.0f, Mathf::Infinity, 0.1f), 370 - 24 * kK, 1e-3f);
  // The change is -20 and temp is -4, so the velocity is 2 * 4k = 8k.
  EXPECT_NEAR(v, 8 * kK, 1e-4f);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The case 0.49999997 rules out
// adding 0.5 and flooring, since that sum rounds to 1 in float. 8388607.5 is the largest float
// with a fraction of one half, and its even neighbour is 8388608.
TEST(MathfScalar, RoundHalfEvenOnSinglePrecision) {
  const struct {
    float in;
    int expected;
  } cases[] = {{2.5f, 2},        {3.5f, 4},       {-2.5f, -2},       {-3.5f, -4},   {0.5f, 0},
               {1.5f, 2},        {-0.5f, 0},      {2.4999998f, 2},   {2.5000002f, 3}, {0.49999997f, 0},
               {8388607.5f, 8388608}, {-1.2f, -1}, {1e9f, 1000000000}, {7.0f, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::RoundHalfEven(c.in), c.expected) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.expected) << c.in;
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.expected)) << c.in;
  }
}

// Converting a float beyond the int range is undefined in C++, so the limits must be applied
// before the cast. -2147483648 is exactly representable as a float and is a valid result in its
// own right.
TEST(MathfScalar, RoundToIntSaturatesAndIgnoresNaN) {
  EXPECT_EQ(Mathf::RoundHalfEven(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::RoundHalfEven(-3e9f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::RoundHalfEven(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(Mathf::RoundHalfEven(-2147483648.0f), std::numeric_limits<int>::min());
}

TEST(MathfScalar, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  // -0.0 compares equal to zero, so a sign-bit test would get this wrong.
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
}

// The margin grows with the operands: a gap of 0.0005 passes at 1000, while 0.00001 fails at 1.
// Near zero a relative margin vanishes, so a tiny absolute one must still accept 1e-45, the
// smallest float above zero.
TEST(MathfScalar, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-45f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

// ------------------------------------------------------------------ vector helpers

TEST(MathfVector, MoveTowardsArrivesWithinDistance) {
  // The step is measured along the line: (3, 4, 0) has length 5, so a step of 1 gives (0.6, 0.8,
  // 0). Identical points must not lead to a division by a zero distance.
  const struct {
    glm::vec3 from, to;
    float maxDelta;
    glm::vec3 expected;
  } cases[] = {{glm::vec3(0), glm::vec3(10, 0, 0), 3, glm::vec3(3, 0, 0)},
               {glm::vec3(0), glm::vec3(10, 0, 0), 10, glm::vec3(10, 0, 0)},
               {glm::vec3(0), glm::vec3(10, 0, 0), 11, glm::vec3(10, 0, 0)},
               {glm::vec3(0), glm::vec3(3, 4, 0), 1, glm::vec3(0.6f, 0.8f, 0)},
               {glm::vec3(1, 1, 1), glm::vec3(1, 1, 1), 0, glm::vec3(1, 1, 1)}};
  for (const auto& c : cases) EXPECT_TRUE(VecNear(Mathf::MoveTowards(c.from, c.to, c.maxDelta), c.expected));
}

// The inputs need not be unit vectors, and a zero vector has no direction, so its angle counts as
// 0.
TEST(MathfVector, AngleBetweenVectorsWithTinyVectorCutoff) {
  const struct {
    glm::vec3 a, b;
    float expected;
  } cases[] = {{kX, kY, 90},
               {kX, -kX, 180},
               {kX, glm::vec3(1, 1, 0), 45},
               {glm::vec3(2, 0, 0), glm::vec3(5, 0, 0), 0},
               {glm::vec3(0), kX, 0},
               // sqrt(|a|^2 |b|^2) = 1e-16 is below 1e-15: counts as no angle
               {glm::vec3(1e-8f, 0, 0), glm::vec3(0, 1e-8f, 0), 0},
               // 1e-14 is above it
               {glm::vec3(1e-7f, 0, 0), glm::vec3(0, 1e-7f, 0), 90}};
  for (const auto& c : cases) EXPECT_NEAR(Mathf::Angle(c.a, c.b), c.expected, 1e-3f);
}

// The sign comes from the side of the axis on which the cross product falls. Z cross X is +Y, so Z
// to X is +90 about +Y, and turning the axis over flips the sign.
TEST(MathfVector, SignedAngleFollowsPositiveYaw) {
  EXPECT_NEAR(Mathf::SignedAngle(kZ, kX, kY), 90, 1e-4f);
  EXPECT_NEAR(Mathf::SignedAngle(kX, kZ, kY), -90, 1e-4f);
  EXPECT_NEAR(Mathf::SignedAngle(kZ, -kX, kY), -90, 1e-4f);
  EXPECT_NEAR(Mathf::SignedAngle(kZ, kX, -kY), -90, 1e-4f);
  // Agrees with the rotation: turning +Z by SignedAngle about +Y lands on the target.
  const glm::vec3 to = glm::normalize(glm::vec3(-1, 0, -2));
  EXPECT_TRUE(VecNear(Mathf::AngleAxis(Mathf::SignedAngle(kZ, to, kY), kY) * kZ, to));
}

// The length of the normal does not matter. A zero normal projects to nothing and leaves the plane
// projection unchanged, so the two parts add up to the input in that case too.
TEST(MathfVector, ProjectionsAndTheirZeroNormal) {
  EXPECT_TRUE(VecNear(Mathf::Project(glm::vec3(1, 2, 3), glm::vec3(0, 2, 0)), glm::vec3(0, 2, 0)));
  EXPECT_TRUE(VecNear(Mathf::Project(glm::vec3(1, 2, 3), glm::vec3(0)), glm::vec3(0)));
  EXPECT_TRUE(VecNear(Mathf::ProjectOnPlane(glm::vec3(1, 2, 3), glm::vec3(0, 5, 0)), glm::vec3(1, 0, 3)));
  EXPECT_TRUE(VecNear(Mathf::ProjectOnPlane(glm::vec3(1, 2, 3), glm::vec3(0)), glm::vec3(1, 2, 3)));
  const glm::vec3 v(3, -1, 2), n(1, 1, 0);
  EXPECT_TRUE(VecNear(Mathf::Project(v, n) + Mathf::ProjectOnPlane(v, n), v));
}

TEST(MathfVector, ClampMagnitudeAndNormalized) {
  // Length 5 reduced to 2 is a factor of 0.4.
  EXPECT_TRUE(VecNear(Mathf::ClampMagnitude(glm::vec3(3, 4, 0), 2), glm::vec3(1.2f, 1.6f, 0)));
  EXPECT_TRUE(VecNear(Mathf::ClampMagnitude(glm::vec3(3, 4, 0), 10), glm::vec3(3, 4, 0)));
  EXPECT_TRUE(VecNear(Mathf::Normalized(glm::vec3(0, 0, 7)), kZ));
  // A vector this short counts as having no direction, and the result is exactly zero rather than
  // a unit vector made of rounding noise.
  EXPECT_EQ(Mathf::Normalized(glm::vec3(1e-6f, 0, 0)), glm::vec3(0));
}

TEST(MathfVector, VecEqualAtSquaredDistanceOneInTenBillion) {
  const glm::vec3 o(5, 5, 5);
  // Floats near 5 are about 4.8e-7 apart, so this offset is stored as roughly 9.54e-6. Its square
  // is 9.1e-11, just under the 1e-10 bound.
  EXPECT_TRUE(Mathf::VecEqual(o, o + glm::vec3(9.4e-6f, 0, 0)));
  EXPECT_FALSE(Mathf::VecEqual(glm::vec3(0), glm::vec3(1e-5f, 0, 0)));  // exactly the bound: not below it
  EXPECT_FALSE(Mathf::VecEqual(o, o + glm::vec3(0, 1.05e-5f, 0)));
  EXPECT_TRUE(Mathf::VecEqual(glm::vec2(1, 2), glm::vec2(1, 2.000005f)));
  EXPECT_FALSE(Mathf::VecEqual(glm::vec2(1, 2), glm::vec2(1, 2.0001f)));
}

// Direction and length have separate limits. In the first case 45 of the 90 degrees are turned
// while the length goes from 2 to 3 of the 4. A negative angle turns away from the target but
// stops at its opposite, and a zero start has no direction to turn, so it grows straight along the
// target.
TEST(MathfVector, RotateTowardsTurnsAndStretchesByTheLimits) {
  const float s = std::sqrt(0.5f);
  const struct {
    const char* name;
    glm::vec3 current, target;
    float maxRadians, maxMagnitude;
    glm::vec3 expected;
  } cases[] = {
      {"partial turn and stretch", kZ * 2.0f, kX * 4.0f, Mathf::PI / 4, 1, glm::vec3(s, 0, s) * 3.0f},
      {"arrives", kZ, kX * 3.0f, Mathf::PI, 5, kX * 3.0f},
      {"turns away", kZ, kX, -Mathf::PI / 4, 0, glm::vec3(-s, 0, s)},
      {"turns away no further than opposite", kZ, kX, -Mathf::PI, 0, -kX},
      {"length shrinks", kZ * 5.0f, kZ, 0, 1, kZ * 4.0f},
      {"zero current moves", glm::vec3(0), kZ * 5.0f, 1, 2, kZ * 2.0f},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(VecNear(Mathf::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected))
        << c.name;
  // Opposite directions: a half-way turn about some perpendicular axis.
  const glm::vec3 r = Mathf::RotateTowards(kZ, -kZ, Mathf::PI / 2, 0);
  // Many axes are perpendicular to kZ and each is a correct choice, so just the length and the
  // right angle are checked.
  EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(r, kZ), 0.0f, 1e-5f);
}

// The direction moves along the arc while the length is interpolated linearly: halfway between
// lengths 1 and 3 is 2. A zero end has no direction, so the other end's direction is used.
TEST(MathfVector, SlerpInterpolatesDirectionAndLength) {
  const float s = std::sqrt(0.5f);
  EXPECT_TRUE(VecNear(Mathf::Slerp(kX, kZ, 0.5f), glm::vec3(s, 0, s)));
  EXPECT_TRUE(VecNear(Mathf::Slerp(kX, kZ * 3.0f, 0.5f), glm::vec3(s, 0, s) * 2.0f));
  EXPECT_TRUE(VecNear(Mathf::Slerp(kX, kZ, 2.0f), kZ));  // clamped
  EXPECT_TRUE(VecNear(Mathf::Slerp(kX, kZ, -1.0f), kX));
  // Twice the 90 degree arc ends opposite the start.
  EXPECT_TRUE(VecNear(Mathf::SlerpUnclamped(kX, kZ, 2.0f), -kX));
  EXPECT_TRUE(VecNear(Mathf::Slerp(glm::vec3(0), kZ * 4.0f, 0.5f), kZ * 2.0f));
  const glm::vec3 half = Mathf::Slerp(kX, -kX, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(half, kX), 0.0f, 1e-5f);
}

// ------------------------------------------------------------------ rotations

TEST(MathfRotation, PositiveYawTurnsForwardTowardsRight) {
  EXPECT_TRUE(VecNear(Mathf::Euler(0, 90, 0) * kZ, kX));
  EXPECT_TRUE(VecNear(Mathf::AngleAxis(90, kY) * kZ, kX));
  EXPECT_TRUE(VecNear(Mathf::Euler(0, 90, 0) * kX, -kZ));
  // The components are the sine and cosine of 30 degrees, 0.5 and the root of 0.75.
  EXPECT_TRUE(VecNear(Mathf::Euler(glm::vec3(0, 30, 0)) * kZ, glm::vec3(0.5f, 0, std::sqrt(0.75f))));
}

TEST(MathfRotation, PositivePitchLooksDownAndPositiveRollTipsRightUp) {
  EXPECT_TRUE(VecNear(Mathf::Euler(90, 0, 0) * kZ, -kY));
  EXPECT_TRUE(VecNear(Mathf::Euler(-90, 0, 0) * kZ, kY));
  EXPECT_TRUE(VecNear(Mathf::Euler(0, 0, 90) * kX, kY));
}

TEST(MathfRotation, EulerAppliesRollThenPitchThenYaw) {
  // X is untouched by pitch, then yaw takes it to -Z (pitch-after-yaw would give +Y).
  EXPECT_TRUE(VecNear(Mathf::Euler(90, 90, 0) * kX, -kZ));
  // Roll takes X to Y, which yaw leaves alone (yaw first would end at -Z).
  EXPECT_TRUE(VecNear(Mathf::Euler(0, 90, 90) * kX, kY));
  const glm::vec3 e(25, -70, 130);
  // In a quaternion product the rightmost factor acts first, so this spells out roll, then pitch,
  // then yaw.
  EXPECT_TRUE(SameRotation(Mathf::Euler(e), Mathf::Euler(0, e.y, 0) * Mathf::Euler(e.x, 0, 0) * Mathf::Euler(0, 0, e.z)));
}

TEST(MathfRotation, EulerAnglesReadBackIntoZeroTo360) {
  const struct {
    glm::vec3 in, expected;
  } cases[] = {{{10, 20, 30}, {10, 20, 30}},
               {{-10, -20, -30}, {350, 340, 330}},
               {{30, 400, 0}, {30, 40, 0}},
               {{0, -90, 0}, {0, 270, 0}},
               {{0, 0, 0}, {0, 0, 0}},
               // pitch past the vertical reads back as the equivalent upright form
               {{100, 0, 0}, {80, 180, 180}},
               // straight down: yaw and roll share an axis, roll reads back as 0
               {{90, 30, 0}, {90, 30, 0}},
               {{90, 30, 20}, {90, 10, 0}},
               {{-90, 0, 45}, {270, 45, 0}}};
  // With the pitch straight down, yaw and roll turn about one axis and only their difference
  // survives: 30 and 20 read back as yaw 10, roll 0. Straight up it is their sum, so 0 and 45 give
  // yaw 45.
  for (const auto& c : cases) {
    const glm::vec3 e = Mathf::EulerAngles(Mathf::Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      // Compared as an angle, because rounding may read a 0 back as 359.999.
      const float diff = std::fabs(Mathf::DeltaAngle(e[i], c.expected[i]));
      EXPECT_LT(diff, 0.01f) << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") axis " << i << " read "
                             << e[i];
    }
  }
}

TEST(MathfRotation, EulerAnglesRoundTripsEveryOrientation) {
  // A fixed seed, so a failing orientation can be produced again.
  Random rng(7);
  for (int i = 0; i < 2000; ++i) {
    glm::vec3 in(rng.Range(-180.0f, 180.0f), rng.Range(-360.0f, 360.0f), rng.Range(-180.0f, 180.0f));
    // Every fourth sample is moved to within 0.01 degrees of a pole, +90 and -90 in turn, where
    // yaw and roll are hardest to separate.
    if (i % 4 == 0) in.x = (i % 8 == 0 ? 90.0f : -90.0f) + rng.Range(-0.01f, 0.01f);  // near the poles too
    const glm::quat q = Mathf::Euler(in);
    const glm::vec3 e = Mathf::EulerAngles(q);
    // The orientations are compared and not the angles, since different angle triples can describe
    // the same rotation.
    ASSERT_TRUE(SameRotation(Mathf::Euler(e), q, 0.01f)) << in.x << " " << in.y << " " << in.z;
  }
}

TEST(MathfRotation, LookRotation) {
  EXPECT_TRUE(SameRotation(Mathf::LookRotation(kZ), Mathf::Identity()));
  EXPECT_TRUE(SameRotation(Mathf::LookRotation(glm::vec3(0, 0, 5)), Mathf::Identity()));
  EXPECT_TRUE(SameRotation(Mathf::LookRotation(kX), Mathf::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Mathf::LookRotation(glm::vec3(1, 0, 1)), Mathf::Euler(0, 45, 0)));
  // Looking down 45 degrees is a positive pitch.
  EXPECT_TRUE(VecNear(Mathf::EulerAngles(Mathf::LookRotation(glm::vec3(0, -1, 1))), glm::vec3(45, 0, 0), 1e-3f));
  // Looking up 45 degrees is a pitch of -45, which reads back as 315.
  EXPECT_TRUE(VecNear(Mathf::EulerAngles(Mathf::LookRotation(glm::vec3(0, 1, 1))), glm::vec3(315, 0, 0), 1e-3f));
  // The up hint is honoured as far as it is perpendicular to forward.
  const glm::quat q = Mathf::LookRotation(kX, glm::vec3(0, 1, 1));
  EXPECT_TRUE(VecNear(q * kZ, kX));
  // The hint is already perpendicular to forward, so it becomes the up axis unchanged but for its
  // length.
  EXPECT_TRUE(VecNear(q * kY, glm::normalize(glm::vec3(0, 1, 1))));
}

TEST(MathfRotation, LookRotationDegenerateCases) {
  // No direction to look in gives no rotation.
  EXPECT_TRUE(SameRotation(Mathf::LookRotation(glm::vec3(0)), Mathf::Identity()));
  // Forward parallel to up still turns +Z onto forward.
  for (const glm::vec3& f : {-kY, kY * 3.0f}) {
    const glm::quat q = Mathf::LookRotation(f);
    // With forward along the up axis the roll is open, so the checks cover just the forward axis
    // and the unit length.
    EXPECT_TRUE(VecNear(q * kZ, glm::normalize(f)));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(VecNear(Mathf::LookRotation(kX, glm::vec3(0)) * kZ, kX));
}

TEST(MathfRotation, FromToRotation) {
  EXPECT_TRUE(SameRotation(Mathf::FromToRotation(kZ, kX), Mathf::AngleAxis(90, kY)));
  EXPECT_TRUE(SameRotation(Mathf::FromToRotation(kX, kZ), Mathf::AngleAxis(-90, kY)));
  // The lengths 3 and 2 must not affect the rotation.
  EXPECT_TRUE(VecNear(Mathf::FromToRotation(glm::vec3(0, 0, 3), glm::vec3(0, 2, 0)) * kZ, kY));
  EXPECT_TRUE(SameRotation(Mathf::FromToRotation(kX, kX * 2.0f), Mathf::Identity()));
  // Near opposite keeps its true axis.
  const glm::vec3 to = glm::normalize(glm::vec3(1e-4f, 0, -1));
  EXPECT_GT(glm::dot(Mathf::FromToRotation(kZ, to) * kZ, to), 0.999999f);
  // A tiny turn is not rounded away.
  const glm::vec3 near = glm::normalize(glm::vec3(1e-3f, 0, 1));
  // Returning identity here would miss by about 1e-3, a thousand times this tolerance.
  EXPECT_TRUE(VecNear(Mathf::FromToRotation(kZ, near) * kZ, near, 1e-6f));
}

// For opposite vectors the cross product is zero and gives no axis, so a perpendicular one has to
// be picked. Whichever it is, the turn must be 180 degrees and must carry v onto -v.
TEST(MathfRotation, FromToRotationDegenerateCases) {
  for (const glm::vec3& v : {kZ, kY, -kX, glm::normalize(glm::vec3(1, 2, 3))}) {
    const glm::quat q = Mathf::FromToRotation(v, -v);
    EXPECT_TRUE(VecNear(q * v, -v)) << v.x << " " << v.y << " " << v.z;
    EXPECT_NEAR(Mathf::Angle(Mathf::Identity(), q), 180.0f, 1e-3f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  // A zero vector on either side gives identity instead of a NaN from normalising it.
  EXPECT_TRUE(SameRotation(Mathf::FromToRotation(glm::vec3(0), kX), Mathf::Identity()));
  EXPECT_TRUE(SameRotation(Mathf::FromToRotation(kX, glm::vec3(0)), Mathf::Identity()));
}

TEST(MathfRotation, AngleAxisNormalisesAndIgnoresZeroAxis) {
  // Without normalising, the axis length of 5 would distort both the angle and the quaternion's
  // length.
  EXPECT_TRUE(SameRotation(Mathf::AngleAxis(90, glm::vec3(0, 5, 0)), Mathf::AngleAxis(90, kY)));
  EXPECT_TRUE(SameRotation(Mathf::AngleAxis(90, glm::vec3(0)), Mathf::Identity()));
}

TEST(MathfRotation, SlerpClampsAndTakesTheShorterArc) {
  const glm::quat yaw90 = Mathf::AngleAxis(90, kY);
  EXPECT_TRUE(SameRotation(Mathf::Slerp(Mathf::Identity(), yaw90, 0.5f), Mathf::AngleAxis(45, kY)));
  EXPECT_TRUE(SameRotation(Mathf::Slerp(Mathf::Identity(), yaw90, 0.25f), Mathf::AngleAxis(22.5f, kY)));
  EXPECT_TRUE(SameRotation(Mathf::Slerp(Mathf::Identity(), yaw90, 2.0f), yaw90));
  // Going on to twice 90 degrees gives 180, which shows that the parameter is not clamped here.
  EXPECT_TRUE(SameRotation(Mathf::SlerpUnclamped(Mathf::Identity(), yaw90, 2.0f), Mathf::AngleAxis(180, kY)));
  // The same orientation written as -q, and 270 written the long way round: both go the short way.
  EXPECT_TRUE(SameRotation(Mathf::Slerp(Mathf::Identity(), -yaw90, 0.5f), Mathf::AngleAxis(45, kY)));
  // A 270 degree yaw is the same orientation as -90, so halfway along the shorter arc is -45, not
  // 135.
  EXPECT_TRUE(SameRotation(Mathf::Slerp(Mathf::Identity(), Mathf::AngleAxis(270, kY), 0.5f),
                           Mathf::AngleAxis(-45, kY)));
}

// A normalised lerp matches the arc exactly at one half by symmetry, which is why 45 degrees can
// be expected here. At other fractions inside the range it would run slightly off a slerp.
TEST(MathfRotation, NormalisedLerpIsUnitAndShorterArc) {
  const glm::quat yaw90 = Mathf::AngleAxis(90, kY);
  const glm::quat half = Mathf::Lerp(Mathf::Identity(), yaw90, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
  EXPECT_TRUE(SameRotation(half, Mathf::AngleAxis(45, kY)));
  EXPECT_TRUE(SameRotation(Mathf::Nlerp(Mathf::Identity(), -yaw90, 0.5f), Mathf::AngleAxis(45, kY)));
  EXPECT_TRUE(SameRotation(Mathf::Lerp(Mathf::Identity(), yaw90, 1.5f), yaw90));
}

TEST(MathfRotation, RotateTowardsAndAngle) {
  const glm::quat yaw90 = Mathf::AngleAxis(90, kY);
  EXPECT_TRUE(SameRotation(Mathf::RotateTowards(Mathf::Identity(), yaw90, 30), Mathf::AngleAxis(30, kY)));
  // A step of 120 exceeds the 90 degrees left and must stop at the target.
  EXPECT_TRUE(SameRotation(Mathf::RotateTowards(Mathf::Identity(), yaw90, 120), yaw90));
  EXPECT_NEAR(Mathf::Angle(Mathf::Identity(), yaw90), 90.0f, 1e-3f);
  EXPECT_NEAR(Mathf::Angle(Mathf::Euler(10, 0, 0), Mathf::Euler(40, 0, 0)), 30.0f, 1e-3f);
  // The dot product of q and -q is about -1, yet they are one orientation, so the angle must be
  // exactly 0 and not 360.
  EXPECT_EQ(Mathf::Angle(yaw90, -yaw90), 0.0f);
}

TEST(MathfRotation, QuaternionEquality) {
  const glm::quat q = Mathf::Euler(10, 20, 30);
  EXPECT_TRUE(Mathf::VecEqual(q, Mathf::Euler(10, 20, 30)));
  // One degree apart still gives a dot product of about 0.99996, so the equality margin must be
  // tighter than that.
  EXPECT_FALSE(Mathf::VecEqual(q, Mathf::Euler(11, 20, 30)));
}

}  // namespace
}  // namespace engine
