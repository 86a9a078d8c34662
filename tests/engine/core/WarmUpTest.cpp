#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/WarmUp.h"

namespace {

TEST(WarmUp, WorkWaitsForTheStartThenRunsOnceInOrder) {
  engine::Engine e;
  std::vector<std::string> ran;
  engine::WarmUp::Add(e, [&] { ran.push_back("atlas"); });
  engine::WarmUp::Add(e, [&] { ran.push_back("music"); });
  EXPECT_TRUE(ran.empty());  // a run refused before the start touches nothing
  engine::WarmUp::Start(e);
  EXPECT_EQ(ran, (std::vector<std::string>{"atlas", "music"}));
  engine::WarmUp::Start(e);
  EXPECT_EQ(ran.size(), 2u);
  // Added once the run has started: no reason to wait.
  engine::WarmUp::Add(e, [&] { ran.push_back("late"); });
  EXPECT_EQ(ran.back(), "late");

  // Each engine has its own list.
  engine::Engine other;
  int count = 0;
  engine::WarmUp::Add(other, [&] { ++count; });
  EXPECT_EQ(count, 0);
}

}  // namespace
