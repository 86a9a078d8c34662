/*
 * Checks the log's capture buffer, its filters and its output to stderr. Log is global state, so
 * the fixture resets it on both sides of a test and starts a capture, after which lines can be
 * read back with their level and text. The last test stands outside the fixture because it needs
 * capture off.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::StartCapture();
  }
  void TearDown() override { Log::Reset(); }
};

TEST_F(LogTest, CapturesEachLevelInOrder) {
  Log::Debug("d");
  Log::Info("i");
  Log::Warning("w");
  Log::Error("e");
  const auto lines = Log::CapturedLines();
  ASSERT_EQ(lines.size(), 4u);
  const LogLevel levels[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};
  const char* texts[] = {"d", "i", "w", "e"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].level, levels[i]);
    EXPECT_EQ(lines[i].message, texts[i]);
  }
  EXPECT_EQ(Log::Format(lines[2]), "[warning] w");
  // Text and level must match the same line: "w" was logged, but as a warning, so the next check
  // fails to find it as an error.
  EXPECT_TRUE(Log::CapturedContains("e", LogLevel::Error));
  EXPECT_FALSE(Log::CapturedContains("w", LogLevel::Error));
}

TEST_F(LogTest, DisabledDropsEverythingUntilReenabled) {
  Log::SetEnabled(false);
  EXPECT_FALSE(Log::IsEnabled());
  // A line dropped while disabled is gone for good; enabling again does not bring it back.
  Log::Error("lost");
  EXPECT_TRUE(Log::CapturedLines().empty());
  Log::SetEnabled(true);
  Log::Info("kept");
  ASSERT_EQ(Log::CapturedLines().size(), 1u);
  EXPECT_EQ(Log::CapturedLines()[0].message, "kept");
}

TEST_F(LogTest, MinimumLevelFilters) {
  // The minimum itself passes, so Warning and Error remain.
  Log::SetMinLevel(LogLevel::Warning);
  Log::Debug("a");
  Log::Info("b");
  Log::Warning("c");
  Log::Error("d");
  const auto lines = Log::CapturedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "c");
  EXPECT_EQ(lines[1].message, "d");
}

TEST_F(LogTest, StopCaptureClearsAndRestartStartsEmpty) {
  Log::Info("one");
  Log::StopCapture();
  EXPECT_TRUE(Log::CapturedLines().empty());
  Log::StartCapture();
  EXPECT_TRUE(Log::CapturedLines().empty());
  Log::Info("two");
  EXPECT_EQ(Log::CapturedLines().size(), 1u);
}

TEST_F(LogTest, ConcurrentWritersLoseNoLine) {
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::Info("t" + std::to_string(t) + " " + std::to_string(i));
    });
  // All writers must be done before the lines are read, or the count could fall short of 2000.
  for (auto& th : threads) th.join();
  const auto lines = Log::CapturedLines();
  ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
  // Each writer's lines arrive whole and in its own order.
  std::vector<int> next(kThreads, 0);
  for (const auto& l : lines) {
    // The digit after the "t" is the writer's number, which works while there are at most ten
    // threads.
    const int t = l.message[1] - '0';
    // Lines of different writers may interleave, so each writer has its own counter: after "t2 0"
    // the next line from writer 2 must be "t2 1".
    ASSERT_EQ(l.message, "t" + std::to_string(t) + " " + std::to_string(next[static_cast<size_t>(t)]));
    ++next[static_cast<size_t>(t)];
  }
}

TEST(LogOutput, WritesFormattedLinesToStderrWhenNotCapturing) {
  Log::Reset();
  ::testing::internal::CaptureStderr();
  Log::Warning("disk almost full");
  // Disabling has to silence stderr as well as the capture, which the exact comparison below
  // proves.
  Log::SetEnabled(false);
  Log::Error("muted");
  Log::Reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] disk almost full\n");
}

}  // namespace
}  // namespace engine
