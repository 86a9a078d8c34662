/*
 * Splits vectors into a part along an axis and a part across it, and checks that the two rebuild
 * the input. Rounded results are compared within tolerances, while zero weights and the exact up
 * axis are compared bit for bit in value. The tests share only ExpectVecNear and keep no state, so
 * their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/character/ToolsMath.h"

namespace {

using game::ToolsMath;

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(ToolsMath, VerticalPlusHorizontalGivesBackV) {
  const glm::vec3 vs[] = {{3.0f, -2.0f, 5.0f}, {0.0f, 9.0f, 0.0f}, {-1.5f, 0.0f, 0.25f}, {0.0f, 0.0f, 0.0f}};
  // The axes are deliberately not all unit length: the split must depend on direction alone, even
  // for one only 1e-3 long.
  const glm::vec3 gs[] = {{0.0f, -9.81f, 0.0f}, {0.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 0.0f},
                          {0.3f, -0.2f, 7.0f},  {-4.0f, 0.0f, 0.0f}, {0.0f, 1e-3f, 0.0f}};
  for (const glm::vec3& v : vs)
    for (const glm::vec3& g : gs) {
      SCOPED_TRACE(testing::Message() << "v=(" << v.x << "," << v.y << "," << v.z << ") g=(" << g.x << "," << g.y
                                      << "," << g.z << ")");
      glm::vec3 vert = ToolsMath::ExtractVertical(v, g, 1.0f);
      glm::vec3 hor = ToolsMath::ExtractHorizontal(v, g, 1.0f);
      ExpectVecNear(vert + hor, v, 1e-4f);
      // The two parts are along and across the axis.
      EXPECT_NEAR(glm::length(glm::cross(vert, g)), 0.0f, 1e-3f * glm::length(g));
      EXPECT_NEAR(glm::dot(hor, g), 0.0f, 1e-3f);
    }
}

TEST(ToolsMath, WeightZeroOrNegativeGivesZero) {
  const glm::vec3 v(1.0f, 2.0f, 3.0f), g(0.2f, -1.0f, 0.1f);
  // A negative weight is cut off at zero; it must not flip the vector.
  for (float w : {0.0f, -0.5f, -100.0f}) {
    EXPECT_EQ(ToolsMath::ExtractVertical(v, g, w), glm::vec3(0.0f));
    EXPECT_EQ(ToolsMath::ExtractHorizontal(v, g, w), glm::vec3(0.0f));
  }
  // A positive weight scales.
  ExpectVecNear(ToolsMath::ExtractVertical(v, glm::vec3(0, -1, 0), 2.0f), {0.0f, 4.0f, 0.0f}, 1e-6f);
}

TEST(ToolsMath, UpAxisShortcutKeepsOrDropsYExactly) {
  const glm::vec3 v(1.0e7f, 3.25f, -2.0e-7f);
  EXPECT_EQ(ToolsMath::ExtractVertical(v, {0, 1, 0}, 1.0f), glm::vec3(0.0f, 3.25f, 0.0f));
  EXPECT_EQ(ToolsMath::ExtractHorizontal(v, {0, 1, 0}, 1.0f), glm::vec3(1.0e7f, 0.0f, -2.0e-7f));
  // The tolerance on the up axis lies between 5e-6 and 2e-5, and straight down doesn't count as
  // up.
  EXPECT_TRUE(ToolsMath::IsUp({0.0f, 1.0f + 5e-6f, 0.0f}));
  EXPECT_FALSE(ToolsMath::IsUp({0.0f, 1.0f + 2e-5f, 0.0f}));
  EXPECT_FALSE(ToolsMath::IsUp({0.0f, -1.0f, 0.0f}));
}

TEST(ToolsMath, PrimitivesDegenerateCases) {
  EXPECT_EQ(ToolsMath::Project({1, 2, 3}, glm::vec3(0.0f)), glm::vec3(0.0f));
  // A length of 5e-6 is treated as zero instead of being blown up to a unit vector.
  EXPECT_EQ(ToolsMath::Normalised({0.0f, 5e-6f, 0.0f}), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(ToolsMath::Angle(glm::vec3(0.0f), {1, 0, 0}), 0.0f);
  EXPECT_NEAR(ToolsMath::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(ToolsMath::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-4f);
  // A tangent parallel to the normal still comes back unit and perpendicular.
  glm::vec3 n(0, 3, 0), t(0, -2, 0);
  // Both arguments are changed in place. Removing the part of t along n leaves nothing here, so
  // another perpendicular has to be found; which one is left open.
  ToolsMath::OrthoNormalise(n, t);
  EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(t), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::dot(n, t), 0.0f, 1e-6f);
}

}  // namespace
