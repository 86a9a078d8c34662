/*
 * Checks the random generator on three levels: its raw 32-bit stream, the int and float ranges
 * built on it, and the points it draws in and on unit shapes. Exact cases load a chosen state, so
 * the next draw is known beforehand. Statistical cases use a fixed seed and many draws, so a run
 * gives the same counts each time and the tolerances only have to cover that one sequence.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// The state whose next draw is exactly `output`: xoshiro128** outputs rotl(s1 * 5, 7) * 9.
Random::State StateYielding(uint32_t output) {
  // An odd a satisfies a * a = 1 mod 8, so x = a starts with three correct low bits. A round
  // doubles them: 3, 6, 12, 24, 48, which covers 32 bits. An even a has no inverse.
  auto inverse = [](uint32_t a) {  // odd a, mod 2^32, by Newton's iteration
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
  };
  // Undoes the output function from the outside in: divide by 9, rotate right by 7, divide by 5.
  // For output 0 this gives s1 = 0, so the non-zero first word is what keeps the state from being
  // all zero, which SetState refuses.
  const uint32_t r = output * inverse(9u);
  const uint32_t s1 = ((r >> 7) | (r << 25)) * inverse(5u);
  return {0x1234u, s1, 0u, 0u};
}

TEST(Random, GeneratorIsXoshiro128StarStar) {
  // Reference outputs of xoshiro128** from the state {1, 2, 3, 4}.
  Random rng;
  rng.SetState({1, 2, 3, 4});
  // First value by hand: s1 = 2, 2 * 5 = 10, rotated left by 7 is 1280, times 9 is 11520. The step
  // then turns s1 into 0, hence the second output.
  const uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u};
  for (uint32_t e : expected) EXPECT_EQ(rng.NextUInt(), e);
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(42), b(42), c(43);
  std::vector<uint32_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextUInt();
    first.push_back(x);
    EXPECT_EQ(x, b.NextUInt());
    differs = differs || x != c.NextUInt();
  }
  EXPECT_TRUE(differs);
  a.Seed(42);
  for (uint32_t x : first) EXPECT_EQ(a.NextUInt(), x);
}

TEST(Random, GlobalInstanceCanBeReseeded) {
  Random::Global().Seed(9);
  const float x = Random::Global().Value();
  const int n = Random::Global().Range(0, 1000);
  Random::Global().Seed(9);
  EXPECT_EQ(Random::Global().Value(), x);
  EXPECT_EQ(Random::Global().Range(0, 1000), n);
  Random local(9);
  EXPECT_EQ(local.Value(), x);
}

TEST(Random, AllZeroStateIsRefused) {
  Random rng;
  rng.SetState({0, 0, 0, 0});
  uint32_t any = 0;
  // An all-zero xoshiro state maps to itself and would give 0 for good, so one set bit in four
  // draws shows it was not kept.
  for (int i = 0; i < 4; ++i) any |= rng.NextUInt();
  EXPECT_NE(any, 0u);
}

TEST(Random, IntRangeExcludesUpperEnd) {
  Random rng(1);
  const struct {
    int a, b;
  } ranges[] = {{2, 16}, {-5, 5}, {0, 1}, {-3, -1}};
  for (const auto& r : ranges) {
    std::vector<int> seen(static_cast<size_t>(r.b - r.a), 0);
    for (int i = 0; i < 5000; ++i) {
      const int v = rng.Range(r.a, r.b);
      // These must be ASSERTs: a value outside the range would index outside seen on the next
      // lines.
      ASSERT_GE(v, r.a);
      ASSERT_LT(v, r.b);
      ++seen[static_cast<size_t>(v - r.a)];
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 0) << r.a + static_cast<int>(i);
  }
}

TEST(Random, IntRangeEmptyOrReversedGivesLowerEnd) {
  Random rng(1);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(7, 3), 7);
  // The span of these ends does not fit an int, so the reversed case has to be settled without
  // relying on b - a.
  EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, IntRangeFullSpanAndUniformity) {
  Random rng(3);
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
  // A span that is not a power of two: every bucket within 5% of its share.
  constexpr int kDraws = 120000;
  int counts[6] = {};
  for (int i = 0; i < kDraws; ++i) ++counts[rng.Range(0, 6)];
  // The share is 20000 and the tolerance 1000, over seven standard deviations (about 129) of a
  // fair draw.
  for (int c : counts) EXPECT_NEAR(c, kDraws / 6, kDraws / 6 * 0.05);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random rng;
  // A draw advances the state, so it is loaded again before each exact check.
  rng.SetState(StateYielding(0u));
  EXPECT_EQ(rng.Value(), 0.0f);
  rng.SetState(StateYielding(0u));
  EXPECT_EQ(rng.Range(2.0f, 3.5f), 2.0f);
  rng.SetState(StateYielding(0xffffffffu));
  EXPECT_EQ(rng.Value(), 1.0f);
  rng.SetState(StateYielding(0xffffffffu));
  EXPECT_EQ(rng.Range(2.0f, 3.5f), 3.5f);
  rng.SetState(StateYielding(0xffffffffu));
  EXPECT_EQ(rng.Range(0.0f, 0.99f), 0.99f);
}

TEST(Random, FloatRangeStaysInsideAndSpreads) {
  Random rng(5);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = rng.Range(-2.0f, 6.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 6.0f);
    sum += v;
    const float r = rng.Range(6.0f, -2.0f);  // reversed ends: same interval
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 6.0f);
  }
  EXPECT_NEAR(sum / 20000, 2.0, 0.1);
  EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);
  // The width, 6e38, is above the largest float (about 3.4e38), so computing b - a in float would
  // give infinity.
  const float huge = rng.Range(-3e38f, 3e38f);
  EXPECT_TRUE(std::isfinite(huge));
}

TEST(Random, PointsInAndOnTheUnitShapes) {
  Random rng(11);
  constexpr int kDraws = 20000;
  int innerBall = 0, innerDisc = 0, band = 0, upper = 0;
  glm::vec3 mean(0);
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec3 in = rng.InsideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    innerBall += glm::length(in) < 0.5f;
    const glm::vec2 disc = rng.InsideUnitCircle();
    ASSERT_LE(glm::length(disc), 1.0f + 1e-6f);
    innerDisc += glm::length(disc) < 0.5f;
    const glm::vec3 on = rng.OnUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    band += std::fabs(on.z) < 0.5f;  // a uniform sphere puts half its area in this band
    upper += on.y > 0.0f;
    mean += on;
  }
  // Volume grows with the cube of the radius and area with its square, so half the radius holds
  // 1/8 of the ball and 1/4 of the disc. A radius drawn uniformly would put half the points there.
  EXPECT_NEAR(innerBall / double(kDraws), 1.0 / 8.0, 0.015);
  EXPECT_NEAR(innerDisc / double(kDraws), 1.0 / 4.0, 0.015);
  EXPECT_NEAR(band / double(kDraws), 0.5, 0.02);
  EXPECT_NEAR(upper / double(kDraws), 0.5, 0.02);
  // Directions spread evenly cancel out, so a mean away from the origin reveals a lopsided sphere.
  EXPECT_LT(glm::length(mean / float(kDraws)), 0.03f);
}

}  // namespace
}  // namespace engine
