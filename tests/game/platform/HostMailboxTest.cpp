#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/platform/HostMailbox.h"

using game::HostMailbox;

namespace {

// The activity's threads (its UI thread, an ad SDK's callbacks) post while the game takes between
// frames: nothing is lost or doubled, each thread's reports keep their order, and of the insets
// only the latest counts, taken once.
TEST(HostMailbox, ReportsFromManyThreadsArriveOnceInTheirOrderAndOnlyTheLatestInsetsCount) {
  HostMailbox box;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&box, t] {
      for (int i = 0; i < kEach; ++i) box.Post({"OnShowVideoSuccessed", std::to_string(t) + ":" + std::to_string(i)});
    });
  std::vector<game::HostReport> got;
  for (int polls = 0; got.size() < kThreads * kEach && polls < 1000000; ++polls)
    for (auto& r : box.TakeReports()) got.push_back(std::move(r));
  for (auto& p : posters) p.join();
  for (auto& r : box.TakeReports()) got.push_back(std::move(r));
  ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const game::HostReport& r : got) {
    const int t = std::stoi(r.argument.substr(0, r.argument.find(':')));
    const int i = std::stoi(r.argument.substr(r.argument.find(':') + 1));
    EXPECT_EQ(i, next[t]) << "thread " << t << "'s reports out of order";
    next[t] = i + 1;
  }
  EXPECT_TRUE(box.TakeReports().empty());

  EXPECT_FALSE(box.TakeInsets().has_value());
  box.PostInsets({110, 0, 0, 0});
  box.PostInsets({0, 110, 0, 0});  // the phone turned over before the game looked
  auto in = box.TakeInsets();
  ASSERT_TRUE(in.has_value());
  EXPECT_EQ(*in, (engine::ScreenInsets{0, 110, 0, 0}));
  EXPECT_FALSE(box.TakeInsets().has_value()) << "taken once";
  box.PostInsets({});
  ASSERT_TRUE(box.TakeInsets().has_value()) << "a phone without a cut-out says so too";
}

}  // namespace
